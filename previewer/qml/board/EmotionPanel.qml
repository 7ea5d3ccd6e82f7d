import QtQuick 2.12

// The classroom's emotion panel (it fetches the emotion list when made):
// the chosen one plays over the board.
InterfaceWidget {
    property var toolBar: null
    objectName: "emotionPanel"
    unit: toolBar.unit
    onSigSendHttpsUrl: {
        toolBar.forceActiveFocus();
        if (toolBar.boardView)
            toolBar.boardView.playEmotion(urls, true);
    }
}
