import QtQuick 2.7
import QtQuick.Window 2.2
import QtMultimedia 5.9 as QtMultimedia
import "../Configuration.js" as Cfg
import "PlayerTime.js" as PlayerTime

// The lesson's video in a movable window that can go full screen. The media
// starts at the position the command gives once its duration is known. The
// media object (and the media framework under it) is made at the first
// address given.
Rectangle {
    id: mediaPlayer

    // The window's full area.
    property real fullWidths: Screen.width
    property real fullHeights: Screen.height
    property real widthRates: width / 450.0
    property real heightRates: height / 330.0
    property real ratesRates: Math.min(widthRates, heightRates)

    property bool playStatues: false
    property int xPressedPosition: 0
    property int yPressedPosition: 0
    property bool playbackStateIsStop: true
    property bool fullScreenStatus: false
    property string playTipContents: ""
    property string statTimeContents: PlayerTime.text(playTipContentTime)
    property string endtimeContents: PlayerTime.text(endtimeContentTime)
    property int endtimeContentTime: 0
    property int playTipContentTime: 0
    property int playTipContentTimes: 0
    // null until the first address.
    readonly property var media: videoLoader.item
    readonly property alias startWait: startTimer

    color: "#3c3c3e"
    radius: 10 * ratesRates
    width: 450 * fullWidths / 1440
    height: 330 * fullHeights / 900
    clip: true

    Component.onCompleted: {
        x = xPressedPosition;
        y = yPressedPosition;
    }

    onPlayStatuesChanged: {
        if (media)
            playStatues ? media.play() : media.pause();
    }

    onFullScreenStatusChanged: {
        if (fullScreenStatus) {
            xPressedPosition = x;
            yPressedPosition = y;
            width = fullWidths;
            height = fullHeights;
            radius = 0;
            x = 0;
            y = 0;
        } else {
            width = 450 * fullWidths / 1440;
            height = 330 * fullHeights / 900;
            radius = Qt.binding(function() { return 10 * mediaPlayer.ratesRates; });
            x = xPressedPosition;
            y = yPressedPosition;
        }
    }

    function stopVideo() {
        playStatues = false;
        if (media)
            media.stop();
    }

    // A stopped media stays stopped (Qt Multimedia would turn it to paused),
    // so that the next play command of the same address loads it again.
    function pauseVideo() {
        if (media && media.playbackState === QtMultimedia.MediaPlayer.PlayingState)
            media.pause();
    }

    function setPlayTipContents(contents) {
        playTipContents = contents;
    }

    function reload(urls) {
        endtimeContentTime = 0;
        playTipContentTime = 0;
        media.source = "";
        media.source = urls;
    }

    function setAudioUrl(urls) {
        playStatues = false;
        videoLoader.active = true;
        if (String(media.source) !== String(urls)) {
            console.log("urls ==", urls);
            reload(urls);
        } else if (playbackStateIsStop) {
            reload(urls);
        }
        startTimer.begin();
    }

    function setVideoContents(contents, names) {
        playTipContents = names;
        setAudioUrl(contents);
        visible = true;
    }

    StartWaitTimer {
        id: startTimer
        startPosition: mediaPlayer.playTipContentTimes
        duration: mediaPlayer.endtimeContentTime
        onReady: {
            // The start position first, as the audio player does: played
            // first, a slow pipeline shows positions before the start.
            mediaPlayer.media.seek(mediaPlayer.playTipContentTimes);
            mediaPlayer.media.play();
            mediaPlayer.playStatues = true;
        }
    }

    Text {
        objectName: "title"
        x: 15 * mediaPlayer.widthRates
        y: 8 * mediaPlayer.heightRates
        width: 380 * mediaPlayer.widthRates
        height: 20 * mediaPlayer.heightRates
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideMiddle
        text: mediaPlayer.playTipContents
        color: "#ffffff"
        font.family: Cfg.font_family
        font.pixelSize: 17 * mediaPlayer.ratesRates
    }

    Loader {
        id: videoLoader
        active: false
        y: 32 * mediaPlayer.heightRates
        width: parent.width
        height: 250 * mediaPlayer.heightRates
        z: 3
        sourceComponent: QtMultimedia.Video {
            volume: 1.0
            autoLoad: true
            onDurationChanged: {
                if (duration !== 0)
                    mediaPlayer.endtimeContentTime = duration;
            }
            onPositionChanged: mediaPlayer.playTipContentTime = position
            onPlaybackStateChanged: mediaPlayer.playbackStateIsStop = playbackState === QtMultimedia.MediaPlayer.StoppedState
            onStatusChanged: {
                console.log("MediaPlayer status", status);
                if (status === QtMultimedia.MediaPlayer.EndOfMedia && mediaPlayer.playTipContentTime >= mediaPlayer.endtimeContentTime
                        && mediaPlayer.endtimeContentTime > 0)
                    mediaPlayer.playStatues = false;
            }
        }
    }

    // Moves the window while it is not full screen.
    MouseArea {
        id: moveLayer
        anchors.fill: parent
        z: 4
        onPressed: {
            if (mediaPlayer.fullScreenStatus)
                return;
            mediaPlayer.xPressedPosition = mouse.x;
            mediaPlayer.yPressedPosition = mouse.y;
        }
        onPositionChanged: {
            if (mediaPlayer.fullScreenStatus)
                return;
            mediaPlayer.x += mouse.x - mediaPlayer.xPressedPosition;
            mediaPlayer.y += mouse.y - mediaPlayer.yPressedPosition;
        }
    }

    Rectangle {
        id: fullScreenButton
        objectName: "fullScreenButton"
        anchors.right: parent.right
        y: (32 + 250) * mediaPlayer.heightRates
        width: 48 * mediaPlayer.ratesRates
        height: 48 * mediaPlayer.ratesRates
        radius: 10 * mediaPlayer.ratesRates
        color: "#3c3c3e"
        z: 5
        Image {
            anchors.centerIn: parent
            width: 25 * mediaPlayer.heightRates
            height: 25 * mediaPlayer.heightRates
            source: mediaPlayer.fullScreenStatus ? "../images/video_smallscrenTwo.png" : "../images/video_btn_fullscreenTwo.png"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: mediaPlayer.fullScreenStatus = !mediaPlayer.fullScreenStatus
        }
    }

    Rectangle {
        id: timeBar
        anchors.bottom: parent.bottom
        x: 48 * mediaPlayer.ratesRates
        width: fullScreenButton.x - x
        height: 48 * mediaPlayer.ratesRates
        color: "#3c3c3e"
        z: 5
        Text {
            objectName: "positionText"
            anchors.right: parent.horizontalCenter
            y: 12 * mediaPlayer.heightRates
            width: 60
            height: 20
            horizontalAlignment: Text.AlignRight
            text: mediaPlayer.statTimeContents
            color: "#ffffff"
            font.family: Cfg.font_family
            font.pixelSize: 14 * mediaPlayer.ratesRates
        }
        Text {
            objectName: "durationText"
            anchors.left: parent.horizontalCenter
            y: 12 * mediaPlayer.heightRates
            height: 20
            horizontalAlignment: Text.AlignLeft
            text: "/" + mediaPlayer.endtimeContents
            color: "#ffffff"
            font.family: Cfg.font_family
            font.pixelSize: 14 * mediaPlayer.ratesRates
        }
    }
}
