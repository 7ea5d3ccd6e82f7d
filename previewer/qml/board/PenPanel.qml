import QtQuick 2.12

// The pen's colours (the classroom's panel) with the three pen widths.
BrushWidget {
    property var toolBar: null
    unit: toolBar.unit
    onSendPenColor: {
        toolBar.board.setPenColor(penColors);
        toolBar.column.handlBrushImageColor(penColors);
    }
    onSendPenWidth: toolBar.board.changeBrushSize(penWidths)

    // The three pen widths.
    Row {
        anchors { top: parent.bottom; topMargin: 4 * toolBar.unit; horizontalCenter: parent.horizontalCenter }
        spacing: 8 * toolBar.unit
        Repeater {
            model: 3
            Rectangle {
                objectName: "penWidth" + index
                width: 40 * toolBar.unit
                height: 28 * toolBar.unit
                radius: 4 * toolBar.unit
                color: toolBar.penWidthIndex === index ? "#ff5000" : "#ffffff"
                border.color: "#e3e6e9"
                Rectangle {
                    anchors.centerIn: parent
                    width: 24 * toolBar.unit
                    height: 2 + 2 * index
                    color: toolBar.penWidthIndex === index ? "#ffffff" : "#3c3c3e"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        toolBar.penWidthIndex = index;
                        toolBar.board.changeBrushSize(toolBar.penWidths[index]);
                    }
                }
            }
        }
    }
}
