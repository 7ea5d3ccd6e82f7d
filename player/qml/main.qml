import QtQuick 2.7
import QtQuick.Window 2.2
import PainterBoard 1.0

Window {
    id: window
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    width: midWidth
    height: midHeight
    title: boardList[1]
    color: "#ffffff"

    Rectangle {
        id: titleBar
        width: parent.width
        height: 40
        color: "#f3f4f6"
        Text {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: window.title
            font.pixelSize: 18
            font.family: "Microsoft YaHei"
            color: "#333333"
        }
    }

    PainterBoard {
        id: board
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        onSigSetTotalTime: console.log("main.qml lesson loaded, total time", seconds)
    }

    Component.onCompleted: {
        console.log("main.qml window", title)
        board.setData(boardList[0], "201902", boardList[2], boardList[3], 2)
    }
}
