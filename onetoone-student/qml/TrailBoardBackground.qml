import QtQuick 2.7
import TrailBoard 1.0

// The board area: the page surface with the student's board item on it.
Rectangle {
    id: trailBoardBackground
    property alias board: trailBoard
    color: "#ffffff"

    TrailBoard {
        id: trailBoard
        objectName: "trailBoard"
        anchors.fill: parent
    }
}
