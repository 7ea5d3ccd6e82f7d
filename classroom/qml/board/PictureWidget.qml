import QtQuick 2.7

// Picture panel: insert a picture file, or cut one out of the board.
PanelSurface {
    id: panel

    signal sigUpLoadPicture()
    signal sigScreenShotPicture()

    width: 120 * unit
    height: 84 * unit

    Column {
        anchors.fill: parent
        anchors.margins: 6 * panel.unit
        Repeater {
            model: [{"label": "图片", "kind": "picture"}, {"label": "截图", "kind": "screenshot"}]
            Item {
                width: parent.width
                height: 36 * panel.unit
                Text {
                    id: rowText
                    anchors.centerIn: parent
                    text: modelData.label
                    color: rowArea.pressed ? "#ff5000" : "#3c3c3e"
                    font.family: "Microsoft YaHei"
                    font.pixelSize: Math.max(1, 14 * panel.unit)
                }
                MouseArea {
                    id: rowArea
                    objectName: "pictureRow_" + modelData.kind
                    anchors.fill: parent
                    onReleased: modelData.kind === "picture" ? panel.sigUpLoadPicture() : panel.sigScreenShotPicture()
                }
            }
        }
    }
}
