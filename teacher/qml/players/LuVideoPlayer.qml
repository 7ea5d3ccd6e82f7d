import QtQuick 2.12
// The classroom's players, compiled in under "classroom/qml/".
import "qrc:/classroom/qml/players" as Classroom

// The teacher's video player: the classroom's player window with a close
// button, reporting each change so the class follows it.
Classroom.MediaPlayer {
    id: player

    property string filePath: ""
    property string fileName: ""
    property string sourceUrl: ""
    property string fileId: ""

    // vaType "video"; controlType "play", "pause" or "stop"; times in seconds.
    signal sigClose(string vaType, string controlType, string times, string address, string fileId)
    signal sigPlayerMedia(string vaType, string controlType, string times, string address, string fileId)

    visible: false

    function positionSeconds() {
        return String(Math.floor(playTipContentTime / 1000));
    }

    function luVideoPlayerManagerPlayFielByFileUrl(fileUrl, name, startPosition, address, id) {
        filePath = fileUrl;
        fileName = name;
        sourceUrl = address;
        fileId = id;
        playTipContentTimes = Number(startPosition) || 0;
        setVideoContents(fileUrl, name);
        sigPlayerMedia("video", "play", String(Math.floor(playTipContentTimes / 1000)), address, id);
    }

    function togglePause() {
        playStatues = !playStatues;
        sigPlayerMedia("video", playStatues ? "play" : "pause", positionSeconds(), sourceUrl, fileId);
    }

    function closePlayer() {
        var at = positionSeconds();
        stopVideo();
        visible = false;
        sigClose("video", "stop", at, sourceUrl, fileId);
    }

    Text {
        objectName: "closeButton"
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 8
        z: 5
        text: "✕"
        color: "#ffffff"
        font.pixelSize: 16
        MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: player.closePlayer() }
    }
    Text {
        objectName: "pauseButton"
        anchors.right: parent.right
        anchors.rightMargin: 44
        y: 8
        z: 5
        text: player.playStatues ? "❚❚" : "▶"
        color: "#ffffff"
        font.pixelSize: 16
        MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: player.togglePause() }
    }
}
