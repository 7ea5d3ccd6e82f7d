import QtQuick 2.12

// The eraser's take back and clear (the classroom's panel) with the small
// and the big eraser.
EraserWidget {
    property var toolBar: null
    unit: toolBar.unit
    onSigSendEraserInfor: toolBar.board.changeEraserSize(eraserSize)
    onSigClearsCreeon: {
        if (types === 1)
            toolBar.board.clearScreen();
        else
            toolBar.board.undo();
    }

    // The small and the big eraser.
    Row {
        anchors { top: parent.bottom; topMargin: 4 * toolBar.unit; horizontalCenter: parent.horizontalCenter }
        spacing: 8 * toolBar.unit
        Repeater {
            model: 2
            Rectangle {
                objectName: "eraserSize" + index
                width: 40 * toolBar.unit
                height: 28 * toolBar.unit
                radius: 4 * toolBar.unit
                color: toolBar.column.eraserColor === index + 1 ? "#ff5000" : "#ffffff"
                border.color: "#e3e6e9"
                Rectangle {
                    anchors.centerIn: parent
                    width: (8 + 8 * index) * toolBar.unit
                    height: width
                    radius: width / 2
                    color: toolBar.column.eraserColor === index + 1 ? "#ffffff" : "#3c3c3e"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        toolBar.column.handlEraserImageColor(index + 1);
                        toolBar.board.setCursorShapeTypes(index + 1);
                    }
                }
            }
        }
    }
}
