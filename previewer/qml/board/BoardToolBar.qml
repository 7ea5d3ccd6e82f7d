import QtQuick 2.12

// The board's tool column: the classroom's (pen, eraser, emotions, shapes
// and the line entry; no picture upload here) with the pointer hand and the
// work order below its shapes. Each tool's panel, the classroom's, is made
// when the tool is first chosen: the pen's colours with the three pen
// widths, the eraser's take back and clear with the small and big eraser,
// the shapes, the emotions.
Item {
    id: bar
    property var board: null
    property var boardView: null
    property real unit: 1
    property int tool: 0          // 0 none, 1 pen, 2 eraser, 3 shapes, 4 pointer
    property int penWidthIndex: 0
    // The line grade of the chosen line: 1 excellent, 2 good, 3 poor.
    property alias networkIcon: column.networkIcon
    readonly property alias column: column
    readonly property var penWidths: [0.000977, 0.003906, 0.007812]
    signal workOrderRequested()
    signal networkRequested()

    width: column.width
    height: column.height

    function choose(t) {
        tool = t;
        if (boardView)
            boardView.inputEnabled = t !== 0;
    }

    // A panel's loader: made (its types compiled) at its first opening,
    // then shown by its focus.
    function openPanel(loader) {
        if (!loader.item)
            loader.setSource(loader.panel, { "toolBar": bar });
        loader.item.forceActiveFocus();
    }

    function functionKey(key) {
        if (key === 1) {
            choose(1);
            board.changeBrushSize(penWidths[penWidthIndex]);
            openPanel(penMenu);
        } else if (key === 2) {
            choose(2);
            board.setCursorShapeTypes(1);
            column.handlEraserImageColor(1);
            openPanel(eraserMenu);
        } else if (key === 3) {
            openPanel(emotionMenu);
        } else if (key === 5) {
            choose(3);
            openPanel(shapeMenu);
        } else if (key === 6) {
            networkRequested();
        }
    }

    ToobarWidget {
        id: column
        objectName: "toolColumn"
        unit: bar.unit
        onSigSendFunctionKey: bar.functionKey(keys)
        // The line entry stays in view: the grade of the line is read there.
        Component.onCompleted: {
            pictureButton.visible = false;
            networkEntry.visible = true;
            networkEntry.objectName = "tool_network";
            penButton.objectName = "tool_pen";
            eraserButton.objectName = "tool_eraser";
            emojiButton.objectName = "tool_emotion";
            shapeButton.objectName = "tool_shape";
        }

        ToolbarButton {
            id: pointerButton
            objectName: "tool_pointer"
            anchors.horizontalCenter: parent.horizontalCenter
            // Below the shapes in the classroom's column (10 units from its top).
            y: 10 * bar.unit + column.shapeButton.y + column.shapeButton.height + 14 * bar.unit
            width: 40 * bar.unit
            height: width
            sourceSize: Qt.size(80, 80)
            restPicture: bar.tool === 4 ? activePicture : "qrc:/images/cr_btn_pointer.svg"
            activePicture: "qrc:/images/cr_btn_pointer_sed.svg"
            nonePicture: "qrc:/images/cr_btn_pointer_none.svg"
            onTriggered: {
                bar.choose(4);
                bar.board.setCursorShapeTypes(4);
            }
        }

        ToolbarButton {
            objectName: "tool_workorder"
            anchors.horizontalCenter: parent.horizontalCenter
            y: pointerButton.y + pointerButton.height + 14 * bar.unit
            width: 40 * bar.unit
            height: width
            sourceSize: Qt.size(80, 80)
            restPicture: "qrc:/images/cr_btn_workorder.svg"
            activePicture: "qrc:/images/cr_btn_workorder_sed.svg"
            nonePicture: "qrc:/images/cr_btn_workorder_none.svg"
            onTriggered: bar.workOrderRequested()
        }
    }

    Loader {
        id: penMenu
        objectName: "penMenu"
        x: bar.width + 6 * bar.unit
        y: 10 * bar.unit + column.penButton.y
        readonly property url panel: "PenPanel.qml"
    }

    Loader {
        id: eraserMenu
        objectName: "eraserMenu"
        x: bar.width + 6 * bar.unit
        y: 10 * bar.unit + column.eraserButton.y
        readonly property url panel: "EraserPanel.qml"
    }

    Loader {
        id: shapeMenu
        objectName: "shapeMenu"
        x: bar.width + 6 * bar.unit
        y: 10 * bar.unit + column.shapeButton.y
        readonly property url panel: "ShapePanel.qml"
    }

    Loader {
        id: emotionMenu
        objectName: "emotionMenu"
        x: bar.width + 6 * bar.unit
        y: 10 * bar.unit + column.emojiButton.y
        readonly property url panel: "EmotionPanel.qml"
    }
}
