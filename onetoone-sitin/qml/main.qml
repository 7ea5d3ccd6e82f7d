import QtQuick 2.12
import QtQuick.Window 2.12
import TrailBoard 1.0

// The sit-in classroom's window: frameless, the screen's width and one
// pixel higher than the screen.
Window {
    id: root
    objectName: "sitinWindow"
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    title: "旁听教室"
    x: 0
    y: 0
    width: Screen.width
    height: Screen.height + 1
    color: "#f3f6f9"

    // The board area: the page image under the board's own layer.
    Item {
        id: boardArea
        objectName: "boardArea"
        x: midWidthX
        y: midHeightY
        width: midWidth
        height: midHeight
        clip: true

        Rectangle { anchors.fill: parent; color: "#ffffff" }

        Image {
            id: pageImage
            objectName: "pageImage"
            anchors.fill: parent
            fillMode: Image.Stretch
            cache: false
            visible: source != ""
        }

        TrailBoard {
            id: trailBoard
            objectName: "trailBoard"
            anchors.fill: parent
            // The page shown by its address; a blank one hides the picture.
            onSigSendUrl: pageImage.source = urls.replace("https", "http")
            onSigPointerPosition: {
                pointerDot.x = xPoint * trailBoard.width - pointerDot.width / 2;
                pointerDot.y = yPoint * trailBoard.height - pointerDot.height / 2;
                pointerDot.visible = true;
                pointerHide.restart();
            }
        }

        Rectangle {
            id: pointerDot
            width: 16; height: 16; radius: 8
            color: "red"
            visible: false
        }
        Timer { id: pointerHide; interval: 3000; onTriggered: pointerDot.visible = false }

        Connections {
            target: getOffSetImage
            function onReShowOffsetImage(width, height) { pageImage.source = "image://offsetImage/" + Math.random(); }
        }
    }

    // The network panel: an observer never opens it, its passes run all the same.
    DetectionNetwork {
        id: detectionNetwork
        board: trailBoard
        anchors.centerIn: parent
        visible: false
    }

    LuTipNetworkView {
        id: networkTip
        anchors { right: parent.right; top: parent.top; margins: 12 }
    }
    Connections {
        target: detectionNetwork
        function onCurrentNetworkStatus(netStatus, netValue) { networkTip.setNetworkStatus(netStatus, netValue); }
    }
}
