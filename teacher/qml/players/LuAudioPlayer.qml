import QtQuick 2.12
// The classroom's players, compiled in under "classroom/qml/".
import "qrc:/classroom/qml/players" as Classroom

// The teacher's audio player: the classroom's player, shown as a small bar
// with pause and close, and reporting each change so the class follows it.
Classroom.AudioPlayer {
    id: player

    // The local file being played ("file:///" + downloaded path).
    property string filePath: ""
    property string fileName: ""
    property string sourceUrl: ""
    property string fileId: ""

    // vaType "audio"; controlType "play", "pause" or "stop"; times in seconds.
    signal sigClose(string vaType, string controlType, string times, string address, string fileId)
    signal sigPlayerMedia(string vaType, string controlType, string times, string address, string fileId)

    width: 320
    height: 44
    radius: 6
    color: "#3c3c3e"

    function positionSeconds() {
        return String(Math.floor(playTipContentTime / 1000));
    }

    function luAudioPlayerManagerPlayFileByUrl(fileUrl, name, startPosition, address, id) {
        filePath = fileUrl;
        fileName = name;
        sourceUrl = address;
        fileId = id;
        playTipContentTimes = Number(startPosition) || 0;
        visible = true;
        setVideoContents(fileUrl, name);
        sigPlayerMedia("audio", "play", String(Math.floor(playTipContentTimes / 1000)), address, id);
    }

    function togglePause() {
        playStatues = !playStatues;
        sigPlayerMedia("audio", playStatues ? "play" : "pause", positionSeconds(), sourceUrl, fileId);
    }

    function closePlayer() {
        var at = positionSeconds();
        stopVideo();
        visible = false;
        sigClose("audio", "stop", at, sourceUrl, fileId);
    }

    Text {
        objectName: "audioName"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 100
        elide: Text.ElideRight
        text: player.fileName
        color: "#ffffff"
    }
    Text {
        objectName: "pauseButton"
        anchors.right: closeText.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: player.playStatues ? "❚❚" : "▶"
        color: "#ffffff"
        MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: player.togglePause() }
    }
    Text {
        id: closeText
        objectName: "closeButton"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "✕"
        color: "#ffffff"
        MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: player.closePlayer() }
    }
}
