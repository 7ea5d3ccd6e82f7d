import QtQuick 2.12

// The board's tool column: pen (colours and the three pen widths), eraser
// (small, big, take back, clear), shapes, the pointer hand, emotions and
// the work order, on the classroom's tool panels.
Rectangle {
    id: bar
    property var board: null
    property var boardView: null
    property int tool: 0          // 0 none, 1 pen, 2 eraser, 3 shapes, 4 pointer
    signal workOrderRequested()
    readonly property var penWidths: [0.000977, 0.003906, 0.007812]

    width: 44
    height: column.height + 16
    radius: 6
    color: "#2b2b2d"

    function choose(t) {
        tool = t;
        if (boardView)
            boardView.inputEnabled = t !== 0;
    }

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 8
        Repeater {
            model: [
                { "name": "pen", "label": "笔" },
                { "name": "eraser", "label": "擦" },
                { "name": "shape", "label": "形" },
                { "name": "pointer", "label": "指" },
                { "name": "emotion", "label": "表" },
                { "name": "workorder", "label": "单" }
            ]
            Rectangle {
                objectName: "tool_" + modelData.name
                width: 36
                height: 36
                radius: 4
                color: bar.tool === index + 1 ? "#ff5000" : (area.containsMouse ? "#4a4a4d" : "transparent")
                Text { anchors.centerIn: parent; text: modelData.label; color: "#ffffff"; font.pixelSize: 15 }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        if (index === 4) {
                            emotionMenu.open();
                            return;
                        }
                        if (index === 5) {
                            bar.workOrderRequested();
                            return;
                        }
                        bar.choose(index + 1);
                        if (index === 0) {
                            bar.board.changeBrushSize(bar.penWidths[penRow.selected]);
                            penMenu.forceActiveFocus();
                        } else if (index === 1) {
                            bar.board.setCursorShapeTypes(1);
                            eraserMenu.forceActiveFocus();
                        } else if (index === 2) {
                            shapeMenu.forceActiveFocus();
                        } else {
                            bar.board.setCursorShapeTypes(4);
                        }
                    }
                }
            }
        }
    }

    BrushWidget {
        id: penMenu
        objectName: "penMenu"
        x: bar.width + 6
        y: 0
        onSendPenColor: bar.board.setPenColor(penColors)
        onSendPenWidth: bar.board.changeBrushSize(penWidths)

        // The three pen widths.
        Row {
            id: penRow
            property int selected: 0
            anchors { top: parent.bottom; topMargin: 4; horizontalCenter: parent.horizontalCenter }
            spacing: 8
            Repeater {
                model: 3
                Rectangle {
                    objectName: "penWidth" + index
                    width: 40
                    height: 28
                    radius: 4
                    color: penRow.selected === index ? "#ff5000" : "#ffffff"
                    border.color: "#e3e6e9"
                    Rectangle {
                        anchors.centerIn: parent
                        width: 24
                        height: 2 + 2 * index
                        color: "#3c3c3e"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            penRow.selected = index;
                            bar.board.changeBrushSize(bar.penWidths[index]);
                        }
                    }
                }
            }
        }
    }

    EraserWidget {
        id: eraserMenu
        objectName: "eraserMenu"
        x: bar.width + 6
        y: 44
        onSigSendEraserInfor: bar.board.changeEraserSize(eraserSize)
        onSigClearsCreeon: {
            if (types === 1)
                bar.board.clearScreen();
            else
                bar.board.undo();
        }

        // The small and the big eraser.
        Row {
            anchors { top: parent.bottom; topMargin: 4; horizontalCenter: parent.horizontalCenter }
            spacing: 8
            Repeater {
                model: 2
                Rectangle {
                    objectName: "eraserSize" + index
                    width: 40
                    height: 28
                    radius: 4
                    color: "#ffffff"
                    border.color: "#e3e6e9"
                    Rectangle { anchors.centerIn: parent; width: 8 + 8 * index; height: width; radius: width / 2; color: "#3c3c3e" }
                    MouseArea { anchors.fill: parent; onClicked: bar.board.setCursorShapeTypes(index + 1) }
                }
            }
        }
    }

    GraphicWidget {
        id: shapeMenu
        objectName: "shapeMenu"
        x: bar.width + 6
        y: 88
        onSigPolygon: {
            if (bar.boardView)
                bar.boardView.setDrawPolygon(polygons);
        }
    }

    // The classroom's emotion panel, made when first asked for (it fetches
    // the emotion list): the chosen one plays over the board.
    Loader {
        id: emotionMenu
        objectName: "emotionMenu"
        x: bar.width + 6
        y: 176
        active: false
        sourceComponent: InterfaceWidget {
            objectName: "emotionPanel"
            onSigSendHttpsUrl: {
                bar.forceActiveFocus();
                if (bar.boardView)
                    bar.boardView.playEmotion(urls, true);
            }
        }
        function open() {
            active = true;
            item.forceActiveFocus();
        }
    }
}
