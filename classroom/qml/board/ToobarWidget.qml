import QtQuick 2.7

// The tool column: pen, eraser, emotions, picture, shapes, network entry.
// Without the teacher's drawing right every tool answers noSelectPower().
Rectangle {
    id: toolbar

    property bool teacherEmpowerment: true
    property int brushColor: -1
    property int eraserColor: -1
    property int networkIcon: -1
    property real unit: typeof heightRate !== "undefined" ? heightRate : 1
    readonly property alias penButton: penButton
    readonly property alias eraserButton: eraserButton
    readonly property alias emojiButton: emojiButton
    readonly property alias pictureButton: pictureButton
    readonly property alias shapeButton: shapeButton
    readonly property alias networkEntry: networkEntry

    signal sigSendFunctionKey(int keys)
    signal noSelectPower()

    width: 66 * unit
    height: 560 * unit
    color: "#ffffff"

    function penPicture(c) {
        var names = ["black", "red", "yellow", "blue", "grey", "purple", "green", "pink"];
        return c >= 0 && c < names.length ? "qrc:/images/cr_btn_pen_" + names[c] + ".png" : "qrc:/images/cr_btn_pen.png";
    }

    function eraserPicture(e) {
        if (e === 1)
            return "qrc:/images/cr_btn_clearsmall_selected.png";
        if (e === 2)
            return "qrc:/images/cr_btn_clearbig_selected.png";
        return "qrc:/images/cr_btn_clear.png";
    }

    function handlBrushImageColor(brushColors) {
        if (!teacherEmpowerment)
            return;
        brushColor = brushColors;
    }

    function handlEraserImageColor(eraserColors) {
        handlBrushImageColor(-1);
        eraserColor = eraserColors;
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 10 * toolbar.unit
        spacing: 14 * toolbar.unit

        // Logo: a small mark of the classroom.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36 * toolbar.unit
            height: width
            radius: width / 2
            color: "#ff5000"
            Text {
                anchors.centerIn: parent
                text: "L"
                color: "white"
                font.bold: true
                font.family: "Microsoft YaHei"
                font.pixelSize: Math.max(1, 20 * toolbar.unit)
            }
        }

        ToolbarButton {
            id: penButton
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40 * toolbar.unit
            height: width
            allowed: toolbar.teacherEmpowerment
            restPicture: toolbar.penPicture(toolbar.brushColor)
            activePicture: toolbar.brushColor === -1 ? "qrc:/images/cr_btn_pen_sed.png" : toolbar.penPicture(toolbar.brushColor)
            nonePicture: "qrc:/images/cr_btn_pen_none.png"
            onNoRight: toolbar.noSelectPower()
            onTriggered: {
                // The pen shows its colour again and the eraser its rest picture.
                toolbar.handlBrushImageColor(toolbar.brushColor);
                if (toolbar.eraserColor !== -1)
                    toolbar.eraserColor = -1;
                toolbar.sigSendFunctionKey(1);
            }
        }

        ToolbarButton {
            id: eraserButton
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40 * toolbar.unit
            height: width
            allowed: toolbar.teacherEmpowerment
            restPicture: toolbar.eraserPicture(toolbar.eraserColor)
            activePicture: toolbar.eraserColor === -1 ? "qrc:/images/cr_btn_clear_clicked.png" : toolbar.eraserPicture(toolbar.eraserColor)
            nonePicture: "qrc:/images/cr_btn_clear_none.png"
            onNoRight: toolbar.noSelectPower()
            onTriggered: toolbar.sigSendFunctionKey(2)
        }

        ToolbarButton {
            id: emojiButton
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40 * toolbar.unit
            height: width
            allowed: toolbar.teacherEmpowerment
            emitOnPress: true
            restPicture: "qrc:/images/cr_btn_emoji.png"
            activePicture: "qrc:/images/cr_btn_emoji_sed.png"
            nonePicture: "qrc:/images/cr_btn_emoji_none.png"
            onNoRight: toolbar.noSelectPower()
            onTriggered: toolbar.sigSendFunctionKey(3)
        }

        ToolbarButton {
            id: pictureButton
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40 * toolbar.unit
            height: width
            allowed: toolbar.teacherEmpowerment
            restPicture: "qrc:/images/cr_btn_pic.png"
            activePicture: "qrc:/images/cr_btn_pic_sed.png"
            nonePicture: "qrc:/images/cr_btn_pic_none.png"
            onNoRight: toolbar.noSelectPower()
            onTriggered: toolbar.sigSendFunctionKey(4)
        }

        ToolbarButton {
            id: shapeButton
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40 * toolbar.unit
            height: width
            allowed: toolbar.teacherEmpowerment
            restPicture: "qrc:/images/cr_btn_shape.png"
            activePicture: "qrc:/images/cr_btn_shape_sed.png"
            nonePicture: "qrc:/images/cr_btn_shape_none.png"
            onNoRight: toolbar.noSelectPower()
            onTriggered: toolbar.sigSendFunctionKey(5)
        }
    }

    // Network optimisation entry, shown while it has focus, above the more button.
    Rectangle {
        id: networkEntry
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: moreButton.top
        anchors.bottomMargin: 8 * toolbar.unit
        width: 60 * toolbar.unit
        height: 44 * toolbar.unit
        radius: 4 * toolbar.unit
        color: "#f6f6f6"
        visible: activeFocus
        Row {
            id: signalBars
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 4 * toolbar.unit
            spacing: 2 * toolbar.unit
            Repeater {
                model: 3
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: 4 * toolbar.unit
                    height: (index + 1) * 4 * toolbar.unit
                    // 1 good: three bars, 2 fair: two, else one.
                    color: index < (toolbar.networkIcon === 1 ? 3 : toolbar.networkIcon === 2 ? 2 : 1)
                           ? (toolbar.networkIcon === 1 ? "#84c000" : toolbar.networkIcon === 2 ? "#ffd800" : "#ff0000")
                           : "#d3d8dc"
                }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4 * toolbar.unit
            text: "网络优化"
            color: "#3c3c3e"
            font.family: "Microsoft YaHei"
            font.pixelSize: Math.max(1, 11 * toolbar.unit)
        }
        MouseArea {
            anchors.fill: parent
            onReleased: toolbar.sigSendFunctionKey(6)
        }
    }

    // The more button has no action of its own.
    Rectangle {
        id: moreButton
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12 * toolbar.unit
        width: 36 * toolbar.unit
        height: 20 * toolbar.unit
        color: "transparent"
        Row {
            anchors.centerIn: parent
            spacing: 4 * toolbar.unit
            Repeater {
                model: 3
                Rectangle {
                    width: 5 * toolbar.unit
                    height: width
                    radius: width / 2
                    color: "#96999c"
                }
            }
        }
        MouseArea {
            anchors.fill: parent
        }
    }
}
