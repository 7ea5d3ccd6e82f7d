import QtQuick 2.12
import QtQuick.Window 2.12
import TrailBoard 1.0

// The sit-in classroom's window: the teacher's page with the shared board over it.
Window {
    id: mainWindow
    visible: true
    width: fullWidths
    height: fullHeights
    color: "#f0f0f0"
    title: "旁听教室"

    Item {
        id: boardArea
        x: midWidthX
        y: midHeightY
        width: midWidth
        height: midHeight

        Rectangle {
            anchors.fill: parent
            color: "white"
        }

        // The page slice the image provider holds; a new name makes it load again.
        Image {
            id: pageImage
            anchors.fill: parent
            cache: false
            fillMode: Image.Stretch
            source: ""
        }

        Connections {
            target: getOffSetImage
            function onReShowOffsetImage(width, height) {
                pageImage.source = (width > 0 && height > 0) ? "image://offsetImage/" + Math.random() : "";
            }
        }

        TrailBoard {
            id: trailBoard
            objectName: "trailBoard"
            anchors.fill: parent
            z: 11
        }
    }
}
