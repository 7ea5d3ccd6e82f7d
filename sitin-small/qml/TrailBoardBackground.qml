import QtQuick 2.12
import TrailBoard 1.0

// The observer's board view: the teacher's page slice with the shared board over it.
Item {
    id: boardView
    property alias trailBoard: trailBoard
    signal cpuRate(int rate)

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    // The page slice the image provider holds; a new name makes it load again.
    Image {
        id: pageImage
        objectName: "pageImage"
        anchors.fill: parent
        cache: false
        fillMode: Image.Stretch
        source: ""
    }

    Connections {
        target: typeof getOffSetImage === "undefined" ? null : getOffSetImage
        function onReShowOffsetImage(width, height) {
            pageImage.source = (width > 0 && height > 0) ? "image://offsetImage/" + Math.random() : "";
        }
    }

    TrailBoard {
        id: trailBoard
        objectName: "trailBoard"
        anchors.fill: parent
        z: 11
        onSigCPURate: boardView.cpuRate(cpuRate)
    }
}
