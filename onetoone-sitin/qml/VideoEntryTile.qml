import QtQuick 2.12
import VideoRender 1.0

// One participant's tile of a one-to-one video column: the channel's
// picture (a placeholder while there is none), presence, name, the teacher's
// mark and the brush right, the camera and the microphone. Only the own
// tile ("0") switches its camera and microphone.
Rectangle {
    id: tile
    objectName: "entry_" + userId

    property string userId: ""
    property string userName: ""
    property bool online: false
    property bool teacher: false
    property bool brush: false
    // "0" off, anything else on.
    property string camera: "1"
    property string microphone: "1"
    // The channel's level of this participant, 0 to 6.
    property int volume: 0
    property real unit: 1
    // The channel's pictures come: before, a camera that is on shows its placeholder.
    property bool live: true
    readonly property bool own: userId === "0"
    readonly property bool videoShown: online && camera !== "0"
    readonly property bool pictureShown: videoShown && live

    signal switchCamera(string status)
    signal switchMicrophone(string status)

    color: "#2d3037"
    radius: 4 * unit
    clip: true

    function micPicture() {
        if (microphone === "0")
            return "qrc:/images/video/mic_off.svg";
        if (volume >= 1 && volume <= 5)
            return "qrc:/images/video/mic_level" + volume + ".svg";
        return volume > 5 ? "qrc:/images/video/mic_level5.svg" : "qrc:/images/video/mic_plain.svg";
    }

    VideoRender {
        objectName: "render"
        anchors.fill: parent
        imageId: tile.userId
        visible: tile.pictureShown
    }

    Image {
        objectName: "placeholder"
        anchors.fill: parent
        visible: !tile.pictureShown
        fillMode: Image.PreserveAspectCrop
        // Drawn at the tile's own size.
        sourceSize: Qt.size(Math.max(1, Math.ceil(tile.width)), Math.max(1, Math.ceil(tile.height)))
        // Read only while it shows.
        source: !visible ? "" : !tile.online ? "qrc:/images/video/placeholder_offline.svg"
              : tile.videoShown ? "qrc:/images/video/placeholder_on.svg" : "qrc:/images/video/placeholder_nocamera.svg"
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height * 0.62
        visible: !tile.online
        text: "未在教室"
        color: "#aaaaaa"
        font.pixelSize: Math.max(1, 13 * tile.unit)
    }

    Rectangle {
        id: nameBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 26 * tile.unit
        color: "#99000000"

        Row {
            anchors { left: parent.left; leftMargin: 6 * tile.unit; verticalCenter: parent.verticalCenter }
            spacing: 5 * tile.unit
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8 * tile.unit
                height: width
                radius: width / 2
                color: tile.online ? "#55AE24" : "#888888"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, tile.width * 0.42)
                elide: Text.ElideRight
                text: tile.userName
                color: "#ffffff"
                font.pixelSize: Math.max(1, 12 * tile.unit)
            }
            Image {
                objectName: "teacherMark"
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.teacher
                width: 30 * tile.unit
                height: 15 * tile.unit
                sourceSize: Qt.size(64, 32)
                source: visible ? "qrc:/images/video/teacher_mark.svg" : ""
            }
            Image {
                objectName: "brushMark"
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.brush && !tile.teacher
                width: 16 * tile.unit
                height: width
                sourceSize: Qt.size(32, 32)
                source: visible ? "qrc:/images/toolbar/brush_on.svg" : ""
            }
        }

        Row {
            anchors { right: parent.right; rightMargin: 6 * tile.unit; verticalCenter: parent.verticalCenter }
            spacing: 8 * tile.unit
            Image {
                objectName: "camera_" + tile.userId
                anchors.verticalCenter: parent.verticalCenter
                width: 18 * tile.unit
                height: width
                sourceSize: Qt.size(32, 32)
                source: tile.camera === "0" ? "qrc:/images/video/camera_off.svg" : "qrc:/images/video/camera_on.svg"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4 * tile.unit
                    enabled: tile.own
                    cursorShape: tile.own ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: tile.switchCamera(tile.camera === "0" ? "1" : "0")
                }
            }
            Image {
                objectName: "microphone_" + tile.userId
                anchors.verticalCenter: parent.verticalCenter
                width: 18 * tile.unit
                height: width
                sourceSize: Qt.size(32, 32)
                source: tile.micPicture()
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4 * tile.unit
                    enabled: tile.own
                    cursorShape: tile.own ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: tile.switchMicrophone(tile.microphone === "0" ? "1" : "0")
                }
            }
        }
    }
}
