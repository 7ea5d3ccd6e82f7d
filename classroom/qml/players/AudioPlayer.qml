import QtQuick 2.7
import QtMultimedia 5.9 as QtMultimedia

// The lesson's audio: invisible, started at the position the command gives
// once the media's duration is known. The media object (and the media
// framework under it) is made at the first address given.
Rectangle {
    id: audioPlayer

    property bool playStatues: false
    property string playTipContents: ""
    property int endtimeContentTime: 0
    property int playTipContentTime: 0
    property int playTipContentTimes: 0
    // null until the first address.
    readonly property var media: audioLoader.item
    readonly property alias startWait: startTimer

    color: "#ff8000"
    visible: false

    onPlayStatuesChanged: {
        if (media)
            playStatues ? media.play() : media.pause();
    }

    function stopVideo() {
        playStatues = false;
        if (media)
            media.stop();
    }

    // A stopped media stays stopped (Qt Multimedia would turn it to paused).
    function pauseVideo() {
        if (media && media.playbackState === QtMultimedia.MediaPlayer.PlayingState)
            media.pause();
    }

    function setPlayTipContents(contents) {
        playTipContents = contents;
    }

    function setAudioUrl(urls) {
        playStatues = false;
        audioLoader.active = true;
        var audio = media;
        if (String(audio.source) !== String(urls)) {
            endtimeContentTime = 0;
            console.log("urls ==", urls);
            playTipContentTime = 0;
            audio.source = "";
            audio.source = urls;
        }
        startTimer.begin();
    }

    function setVideoContents(contents, names) {
        playTipContents = names;
        setAudioUrl(contents);
    }

    StartWaitTimer {
        id: startTimer
        startPosition: audioPlayer.playTipContentTimes
        duration: audioPlayer.endtimeContentTime
        onReady: {
            audioPlayer.media.seek(audioPlayer.playTipContentTimes);
            audioPlayer.playStatues = true;
        }
    }

    Loader {
        id: audioLoader
        active: false
        sourceComponent: QtMultimedia.Audio {
            volume: 1.0
            autoLoad: true
            onDurationChanged: audioPlayer.endtimeContentTime = duration
            onPositionChanged: audioPlayer.playTipContentTime = position
            onStatusChanged: {
                console.log("AudioPlayer status", status);
                if (status === QtMultimedia.Audio.EndOfMedia && audioPlayer.playTipContentTime >= audioPlayer.endtimeContentTime)
                    audioPlayer.playStatues = false;
            }
        }
    }
}
