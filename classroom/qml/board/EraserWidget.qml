import QtQuick 2.7
import QtQuick.Controls 2.2

// Eraser panel: a preview dot, the size slider, take back and clear all.
PanelSurface {
    id: panel

    property double eraserSize: 0.025
    property double dotSize: 7 * 0.5 * 6
    readonly property alias sizeSlider: sizeSlider

    signal sigClearsCreeon(var types)
    signal sigSendEraserInfor(int types)

    width: 220 * unit
    height: 130 * unit

    // Up to 0.18 the smallest eraser; above, v / 10 × 0.5 of the board.
    function applySlider(v) {
        if (v <= 0.18) {
            eraserSize = 0.02;
            dotSize = 6;
        } else {
            dotSize = 7 * v * 6;
            eraserSize = Math.round(v / 10 * 0.5 * 1e7) / 1e7;
        }
    }

    function undoStroke() { sigClearsCreeon(2); }

    function clearAll() {
        panel.focus = false;
        sigClearsCreeon(1);
    }

    Rectangle {
        id: previewRing
        x: 20 * panel.unit
        y: 16 * panel.unit
        width: 48 * panel.unit
        height: width
        radius: width / 2
        color: "transparent"
        border.color: "#e3e6e9"
        border.width: 2
        Rectangle {
            anchors.centerIn: parent
            width: panel.dotSize * panel.unit
            height: width
            radius: width / 2
            color: "white"
            border.color: "#ff6633"
            border.width: 1
        }
    }

    Slider {
        id: sizeSlider
        anchors.left: previewRing.right
        anchors.leftMargin: 12 * panel.unit
        anchors.right: parent.right
        anchors.rightMargin: 16 * panel.unit
        anchors.verticalCenter: previewRing.verticalCenter
        from: 0
        to: 1
        value: 0.5
        onValueChanged: panel.applySlider(value)
        onPressedChanged: {
            if (!pressed)
                panel.sigSendEraserInfor(2);
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14 * panel.unit
        spacing: 16 * panel.unit

        Repeater {
            model: [{"label": "撤销", "action": "undo"}, {"label": "清除所有", "action": "clear"}]
            Rectangle {
                objectName: "eraserButton_" + modelData.action
                width: 84 * panel.unit
                height: 30 * panel.unit
                radius: 4 * panel.unit
                color: buttonArea.containsMouse ? "#fff9f6" : "#eeeeee"
                border.color: buttonArea.containsMouse ? "#ffa182" : "#eeeeee"
                border.width: 1
                Text {
                    anchors.centerIn: parent
                    text: modelData.label
                    color: buttonArea.containsMouse ? "#ff6633" : "black"
                    font.family: "Microsoft YaHei"
                    font.pixelSize: Math.max(1, 13 * panel.unit)
                }
                MouseArea {
                    id: buttonArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: modelData.action === "undo" ? panel.undoStroke() : panel.clearAll()
                }
            }
        }
    }
}
