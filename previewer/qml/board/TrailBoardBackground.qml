import QtQuick 2.7
import TrailBoard 1.0

// The board view: the page picture cut by the page images ("offsetImage"),
// the board item over it, and a scroll bar for pictures taller than the view.
// Sized "midWidth" by "midHeight" and centred in its parent.
Item {
    id: boardView
    objectName: "trailBoardBackground"
    width: midWidth
    height: midHeight
    anchors.centerIn: parent

    property double currentImageHeight: 0
    property double currentOffsetY: 0
    property string pageUrl: ""
    readonly property alias trailBoard: trailBoard
    readonly property alias pagePicture: pagePicture
    readonly property bool longPicture: currentImageHeight > height + 1

    // The recorded lesson trail, as the cloud-class adapter returns it.
    function showRecordedTrail(trail) { trailBoard.setAllTrails(trail); }

    function scrollTo(offsetY) {
        var last = Math.max(0, currentImageHeight / height - 1);
        currentOffsetY = Math.max(0, Math.min(last, offsetY));
        trailBoard.getOffSetImage(0, currentOffsetY, 1.0);
    }

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    Image {
        id: pagePicture
        objectName: "pagePicture"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        cache: false
        smooth: true
        fillMode: Image.Stretch
        visible: boardView.pageUrl !== ""
    }

    Connections {
        target: getOffSetImage
        function onReShowOffsetImage(width, height) {
            pagePicture.width = width;
            pagePicture.height = height;
            pagePicture.source = "";
            pagePicture.source = "image://offsetImage/" + Math.random();
        }
    }

    TrailBoard {
        id: trailBoard
        objectName: "trailBoard"
        anchors.fill: parent
        enabled: false

        onSigSendUrl: {
            boardView.pageUrl = urls;
            boardView.currentOffsetY = 0;
            if (urls !== "")
                trailBoard.getOffsetImage(urls, 0);
            else
                boardView.currentImageHeight = 0;
        }
        onSigCurrentImageHeight: {
            boardView.currentImageHeight = imageHeight;
            trailBoard.getOffSetImage(0, boardView.currentOffsetY, 1.0);
        }
    }

    // Pictures taller than the view scroll with the wheel or the bar.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        enabled: boardView.longPicture
        onWheel: boardView.scrollTo(boardView.currentOffsetY - wheel.angleDelta.y / 1200)
    }

    Rectangle {
        id: scrollBar
        objectName: "pageScrollBar"
        visible: boardView.longPicture
        width: 6
        radius: 3
        color: "#80000000"
        anchors.right: parent.right
        height: boardView.longPicture ? Math.max(20, parent.height * parent.height / boardView.currentImageHeight) : 0
        y: boardView.longPicture
           ? (parent.height - height) * boardView.currentOffsetY / Math.max(0.0001, boardView.currentImageHeight / parent.height - 1)
           : 0
        MouseArea {
            anchors.fill: parent
            drag.target: parent
            drag.axis: Drag.YAxis
            drag.minimumY: 0
            drag.maximumY: boardView.height - scrollBar.height
            onPositionChanged: {
                var range = boardView.height - scrollBar.height;
                if (range > 0)
                    boardView.scrollTo((scrollBar.y / range) * (boardView.currentImageHeight / boardView.height - 1));
            }
        }
    }
}
