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

    PainterBoard {
        id: board
        anchors.fill: parent
        onSigSetTotalTime: console.log("main.qml lesson loaded, total time", seconds)
    }

    Component.onCompleted: {
        console.log("main.qml window", title)
        board.setData(boardList[0], "201902", boardList[2], boardList[3], 2)
    }
}
