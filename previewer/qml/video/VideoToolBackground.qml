import QtQuick 2.12

// The video column: one tile per participant (the own record "0" first),
// each with its frames, name and the microphone and camera switches.
Item {
    id: column
    property var curriculum: null
    property var board: null
    property var channel: null
    property var userIds: curriculum ? curriculum.listAllUserId : ["0"]
    property int refreshCount: 0

    signal sigCreateClassrooms()

    height: tiles.height

    function initChancel() {
        if (channel)
            channel.initVideoChancel();
    }

    // Prompt "61": the way changed; every tile reads its state again.
    function refreshTiles() {
        if (channel)
            channel.changeChanncel();
        refreshCount += 1;
    }

    function setStayInclassroom() {
        refreshCount += 1;
        if (channel)
            channel.setStayInclassroom();
    }

    Column {
        id: tiles
        width: parent.width
        spacing: 4
        Repeater {
            model: column.userIds
            Rectangle {
                id: tile
                objectName: "videoTile" + index
                property string userId: modelData
                property string camera: { column.refreshCount; return column.curriculum ? column.curriculum.getUserCamcera(userId) : "1"; }
                property string microphone: { column.refreshCount; return column.curriculum ? column.curriculum.getUserPhone(userId) : "1"; }
                width: column.width
                height: Math.round(width * 133 / 230)
                color: "#1f1f21"
                radius: 4
                clip: true

                Item {
                    id: frameHolder
                    anchors.fill: parent
                    // The frames, when the program carries the video item.
                    Component.onCompleted: {
                        try {
                            var render = Qt.createQmlObject("import VideoRender 1.0; VideoRender { anchors.fill: parent }",
                                                            frameHolder, "VideoRender");
                            render.imageId = tile.userId;
                        } catch (e) {
                            console.log("VideoToolBackground: no VideoRender");
                        }
                    }
                }
                Text {
                    anchors { left: parent.left; bottom: parent.bottom; margins: 6 }
                    text: column.curriculum ? (column.curriculum.getUserName(tile.userId) || tile.userId) : (tile.userId === "0" ? "老师" : tile.userId)
                    color: "#ffffff"
                    font.pixelSize: 12
                }
                Row {
                    anchors { right: parent.right; bottom: parent.bottom; margins: 6 }
                    spacing: 6
                    Text {
                        objectName: "microphone" + index
                        text: tile.microphone === "1" ? "麦" : "静"
                        color: tile.microphone === "1" ? "#99cc33" : "#ff3e00"
                        font.pixelSize: 12
                        MouseArea {
                            anchors.fill: parent
                            enabled: tile.userId === "0" && column.channel !== null
                            onClicked: { column.channel.closeAudio(tile.microphone === "1" ? "0" : "1"); column.refreshCount += 1; }
                        }
                    }
                    Text {
                        objectName: "camera" + index
                        text: tile.camera === "1" ? "像" : "关"
                        color: tile.camera === "1" ? "#99cc33" : "#ff3e00"
                        font.pixelSize: 12
                        MouseArea {
                            anchors.fill: parent
                            enabled: tile.userId === "0" && column.channel !== null
                            onClicked: { column.channel.closeVideo(tile.camera === "1" ? "0" : "1"); column.refreshCount += 1; }
                        }
                    }
                }
            }
        }
    }
}
