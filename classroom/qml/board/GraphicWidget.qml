import QtQuick 2.7

// Shape panel: square 4, triangle 3, circle 1, line 2 (vertex counts, 1 an ellipse).
PanelSurface {
    id: panel

    signal sigPolygon(int polygons)

    width: 200 * unit
    height: 56 * unit

    Row {
        anchors.centerIn: parent
        spacing: 10 * panel.unit
        Repeater {
            model: [4, 3, 1, 2]
            Rectangle {
                objectName: "shape" + modelData
                width: 36 * panel.unit
                height: width
                radius: 4 * panel.unit
                color: shapeArea.containsMouse ? "#fff9f6" : "transparent"
                Canvas {
                    id: icon
                    anchors.fill: parent
                    anchors.margins: 7 * panel.unit
                    property color ink: shapeArea.pressed ? "#ff5000" : "#3c3c3e"
                    onInkChanged: requestPaint()
                    onPaint: {
                        var ctx = getContext("2d");
                        var w = width, h = height;
                        ctx.clearRect(0, 0, w, h);
                        ctx.strokeStyle = ink;
                        ctx.lineWidth = 2;
                        ctx.beginPath();
                        if (modelData === 4) {
                            ctx.rect(1, 1, w - 2, h - 2);
                        } else if (modelData === 3) {
                            ctx.moveTo(w / 2, 1);
                            ctx.lineTo(w - 1, h - 1);
                            ctx.lineTo(1, h - 1);
                            ctx.closePath();
                        } else if (modelData === 1) {
                            ctx.arc(w / 2, h / 2, Math.min(w, h) / 2 - 1, 0, 2 * Math.PI);
                        } else {
                            ctx.moveTo(1, h - 1);
                            ctx.lineTo(w - 1, 1);
                        }
                        ctx.stroke();
                    }
                }
                MouseArea {
                    id: shapeArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onReleased: panel.sigPolygon(modelData)
                }
            }
        }
    }
}
