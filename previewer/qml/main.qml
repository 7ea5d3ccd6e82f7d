import QtQuick 2.7
import QtQuick.Window 2.2
import "board"

// The previewer's window; the board, tool bars and views come with their types.
Window {
    id: previewWindow
    objectName: "previewWindow"
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    width: Math.floor(Screen.width * 0.7)
    height: Math.floor(width * 655 / 966)
    x: Math.floor((Screen.width - width) / 2)
    y: Math.floor((Screen.height - height) / 2)
    title: qsTr("查看课件")
    color: "#3c3c3e"

    TrailBoardBackground {
        id: trailBoardBackground
    }
}
