import QtQuick 2.12
import "../Configuration.js" as Cfg

// The video column: one tile per participant (the own record "0" first),
// each with its frames, name and the microphone and camera switches. A
// tile's values are read from the roster when it is made and again when
// the board's prompts say they changed.
Item {
    id: column
    property var curriculum: null
    property var board: null
    property var channel: null
    property var userIds: curriculum ? curriculum.listAllUserId : ["0"]
    readonly property alias tileModel: tileModel

    signal sigCreateClassrooms()

    height: tiles.height

    onUserIdsChanged: fillTiles()
    Component.onCompleted: fillTiles()

    function roster(query, userId, fallback) {
        if (!curriculum || typeof curriculum[query] !== "function")
            return fallback;
        var value = curriculum[query](userId);
        return value === undefined || value === null ? fallback : String(value);
    }

    function tileEntry(userId) {
        return {
            userId: String(userId),
            userName: roster("getUserName", userId, ""),
            isVideo: roster("getIsVideo", undefined, "1"),
            supplier: roster("getUserChanncel", undefined, "1"),
            userAudio: roster("getUserPhone", userId, "1"),
            userVideo: roster("getUserCamcera", userId, "1"),
            userAuth: roster("getUserIdBrushPermissions", userId, "1"),
            userOnline: roster("justUserOnline", userId, "1")
        };
    }

    function fillTiles() {
        tileModel.clear();
        var ids = userIds || [];
        for (var i = 0; i < ids.length; ++i)
            tileModel.append(tileEntry(ids[i]));
    }

    function initChancel() {
        if (channel)
            channel.initVideoChancel();
    }

    // Prompt "61": the way changed; every tile takes the lesson's mode and
    // supplier again.
    function refreshTiles() {
        if (channel)
            channel.changeChanncel();
        var isVideo = roster("getIsVideo", undefined, "1");
        var supplier = roster("getUserChanncel", undefined, "1");
        for (var i = 0; i < tileModel.count; ++i) {
            tileModel.setProperty(i, "isVideo", isVideo);
            tileModel.setProperty(i, "supplier", supplier);
        }
    }

    // Prompt "68": the teacher's device states of every user.
    function refreshDevices() {
        for (var i = 0; i < tileModel.count; ++i) {
            var userId = tileModel.get(i).userId;
            tileModel.setProperty(i, "userAudio", roster("getUserPhone", userId, "1"));
            tileModel.setProperty(i, "userVideo", roster("getUserCamcera", userId, "1"));
        }
    }

    // Staying in class: every tile back to its start states, then a fresh
    // login of the channel.
    function setStayInclassroom() {
        for (var i = 0; i < tileModel.count; ++i) {
            var userId = tileModel.get(i).userId;
            tileModel.setProperty(i, "userAudio", "1");
            tileModel.setProperty(i, "userVideo", "1");
            tileModel.setProperty(i, "userAuth", "1");
            tileModel.setProperty(i, "isVideo", "0");
            tileModel.setProperty(i, "userOnline", roster("justUserOnline", userId, "1"));
        }
        if (channel)
            channel.setStayInclassroom();
    }

    ListModel { id: tileModel }

    // The classroom's tile look: frames or a placeholder picture, and a
    // strip with the microphone, the name and the camera (the own tile's
    // two switch its devices; the teacher's mark on it).
    function placeholderPicture(tile) {
        if (tile.online !== "1")
            return "qrc:/images/video/placeholder_offline.svg";
        return tile.camera === "1" ? "qrc:/images/video/placeholder_on.svg" : "qrc:/images/video/placeholder_nocamera.svg";
    }

    Column {
        id: tiles
        width: parent.width
        spacing: 4
        Repeater {
            model: tileModel
            Rectangle {
                id: tile
                objectName: "videoTile" + index
                property string userId: model.userId
                property string camera: model.userVideo
                property string microphone: model.userAudio
                property string mode: model.isVideo
                property string supplier: model.supplier
                property string online: model.userOnline
                readonly property bool own: userId === "0"
                width: column.width
                height: Math.round(width * 133 / 230)
                color: "#3a4048"
                radius: 6
                clip: true

                Image {
                    objectName: "placeholder" + index
                    anchors.fill: parent
                    visible: !frameHolder.visible || tile.camera !== "1"
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(256, 192)
                    source: column.placeholderPicture(tile)
                }
                Item {
                    id: frameHolder
                    objectName: "frames" + index
                    anchors.fill: parent
                    // Frames only in audio-and-video mode.
                    visible: tile.mode !== "0"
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
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 24
                    color: "#99000000"
                    Row {
                        anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
                        spacing: 4
                        Image {
                            objectName: "microphone" + index
                            property bool on: tile.microphone === "1"
                            width: 16
                            height: 16
                            sourceSize: Qt.size(32, 32)
                            source: on ? "qrc:/images/video/mic_plain.svg" : "qrc:/images/video/mic_off.svg"
                            MouseArea {
                                anchors.fill: parent
                                enabled: tile.own && column.channel !== null
                                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                onClicked: {
                                    column.channel.closeAudio(tile.microphone === "1" ? "0" : "1");
                                    tileModel.setProperty(index, "userAudio", column.roster("getUserPhone", tile.userId, "1"));
                                }
                            }
                        }
                        Text {
                            width: tile.width * 0.45
                            elide: Text.ElideRight
                            text: model.userName || (tile.own ? "老师" : tile.userId)
                            color: "#ffffff"
                            font.family: Cfg.font_family
                            font.pixelSize: 12
                        }
                    }
                    Row {
                        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
                        spacing: 4
                        Image {
                            objectName: "teacherMark" + index
                            visible: tile.own
                            width: 30
                            height: 15
                            sourceSize: Qt.size(64, 32)
                            source: "qrc:/images/video/teacher_mark.svg"
                        }
                        Image {
                            objectName: "camera" + index
                            property bool on: tile.camera === "1"
                            width: 16
                            height: 16
                            sourceSize: Qt.size(32, 32)
                            source: on ? "qrc:/images/tile_camera_on.svg" : "qrc:/images/tile_camera_off.svg"
                            MouseArea {
                                anchors.fill: parent
                                enabled: tile.own && column.channel !== null
                                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                onClicked: {
                                    column.channel.closeVideo(tile.camera === "1" ? "0" : "1");
                                    tileModel.setProperty(index, "userVideo", column.roster("getUserCamcera", tile.userId, "1"));
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
