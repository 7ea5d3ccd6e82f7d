import QtQuick 2.7

// The tip bar over the board: one line, gone after tipMs.
Rectangle {
    id: tipView
    property int tipMs: 3000
    property string text: ""
    width: tipText.implicitWidth + 40
    height: 36
    radius: 4
    color: "#cc000000"
    visible: false

    function show(message) {
        text = message;
        visible = true;
        hideTimer.restart();
    }

    Text {
        id: tipText
        anchors.centerIn: parent
        text: tipView.text
        color: "#ffffff"
        font.pixelSize: 16
    }
    Timer {
        id: hideTimer
        interval: tipView.tipMs
        onTriggered: tipView.visible = false
    }
}
