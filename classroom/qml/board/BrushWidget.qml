import QtQuick 2.7
import QtQuick.Controls 2.2

// Pen panel: a preview dot, the width slider and eight colour swatches.
PanelSurface {
    id: panel

    property int penColor: 0
    property int penWidth: 1
    property double brushWidth: 0.000977
    property double dotSize: 6
    readonly property var swatchNames: ["black", "red", "yellow", "blue", "grey", "cinerous", "green", "roseo"]
    readonly property var previewColors: ["black", "red", "#F2BB4B", "#00AEFF", "grey", "#363AEE", "#80C000", "#FF00FF"]
    property color previewColor: previewColors[0]
    readonly property alias widthSlider: widthSlider

    signal sendPenColor(int penColors)
    signal sendPenWidth(double penWidths)

    width: 220 * unit
    height: 190 * unit

    function swatchPicture(index) {
        return "qrc:/images/" + swatchNames[index] + (index === penColor ? "_sed.png" : ".png");
    }

    function setPenColor() {
        previewColor = previewColors[penColor] !== undefined ? previewColors[penColor] : previewColors[0];
        sendPenColor(penColor);
    }

    // The width buttons are hidden; their pictures follow penWidth on their own.
    function setPenWidth() {
    }

    // Up to 0.18 the thinnest pen; above, a hundredth of the slider value.
    function applySlider(v) {
        if (v <= 0.18) {
            brushWidth = 0.000977;
            dotSize = 6;
        } else {
            dotSize = 7 * v * 6;
            brushWidth = Math.round(v / 100 * 1e7) / 1e7;
        }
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
            color: panel.previewColor
        }
    }

    Slider {
        id: widthSlider
        anchors.left: previewRing.right
        anchors.leftMargin: 12 * panel.unit
        anchors.right: parent.right
        anchors.rightMargin: 16 * panel.unit
        anchors.verticalCenter: previewRing.verticalCenter
        from: 0
        to: 1
        value: 0
        onValueChanged: panel.applySlider(value)
        onPressedChanged: {
            if (!pressed)
                panel.sendPenWidth(panel.brushWidth);
        }
        background: Rectangle {
            x: widthSlider.leftPadding
            y: widthSlider.topPadding + widthSlider.availableHeight / 2 - height / 2
            width: widthSlider.availableWidth
            height: 4 * panel.unit
            radius: height / 2
            color: "#e3e6e9"
            Rectangle {
                width: widthSlider.visualPosition * parent.width
                height: parent.height
                radius: height / 2
                color: panel.previewColor
            }
        }
        handle: Rectangle {
            x: widthSlider.leftPadding + widthSlider.visualPosition * (widthSlider.availableWidth - width)
            y: widthSlider.topPadding + widthSlider.availableHeight / 2 - height / 2
            width: 14 * panel.unit
            height: width
            radius: width / 2
            color: "#ffffff"
            border.color: panel.previewColor
            border.width: 2
        }
    }

    Grid {
        id: swatches
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: previewRing.bottom
        anchors.topMargin: 18 * panel.unit
        columns: 4
        spacing: 14 * panel.unit
        Repeater {
            model: 8
            Image {
                objectName: "swatch" + index
                width: 32 * panel.unit
                height: width
                source: panel.swatchPicture(index)
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        panel.penColor = index;
                        panel.setPenColor();
                        panel.setPenWidth();
                    }
                }
            }
        }
    }
}
