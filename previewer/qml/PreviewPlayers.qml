import QtQuick 2.12
import QtQuick.Window 2.12
import "players"

// The lesson's audio and video players (the classroom's), over the window.
Item {
    property var window: null
    readonly property alias audioPlayer: audioPlayer
    readonly property alias mediaPlayer: mediaPlayer

    AudioPlayer {
        id: audioPlayer
        objectName: "audioPlayer"
        visible: false
    }
    MediaPlayer {
        id: mediaPlayer
        objectName: "mediaPlayer"
        visible: false
        fullWidths: Screen.width
        fullHeights: Screen.height
        xPressedPosition: (window.width - width) / 2
        yPressedPosition: (window.height - height) / 2
        x: xPressedPosition
        y: yPressedPosition
    }
}
