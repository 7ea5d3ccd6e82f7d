import QtQuick 2.7
import QtMultimedia 5.9 as QtMultimedia

// The lesson's audio: invisible, started at the position the command gives
// once the media's duration is known.
Rectangle {
    id: audioPlayer

    property bool playStatues: false
    property string playTipContents: ""
    property int endtimeContentTime: 0
    property int playTipContentTime: 0
    property int playTipContentTimes: 0
    readonly property alias media: audio
    readonly property alias startWait: startTimer

    color: "#ff8000"
    visible: false

    onPlayStatuesChanged: playStatues ? audio.play() : audio.pause()

    function stopVideo() {
        playStatues = false;
        audio.stop();
    }

    // A stopped media stays stopped (Qt Multimedia would turn it to paused).
    function pauseVideo() {
        if (audio.playbackState === QtMultimedia.MediaPlayer.PlayingState)
            audio.pause();
    }

    function setPlayTipContents(contents) {
        playTipContents = contents;
    }

    function setAudioUrl(urls) {
        playStatues = false;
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
            audio.seek(audioPlayer.playTipContentTimes);
            audioPlayer.playStatues = true;
        }
    }

    QtMultimedia.Audio {
        id: audio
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
