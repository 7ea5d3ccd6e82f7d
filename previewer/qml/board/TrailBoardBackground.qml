import QtQuick 2.7
import TrailBoard 1.0
import MxResLoader 1.0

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

    property var itemPolygonPanelFrame: null
    // Input reaches the board once a tool is chosen.
    property bool inputEnabled: false

    // An emotion plays once over the board from its local copy; one chosen
    // here also goes to the class.
    function playEmotion(urls, tellClass) {
        emotion.source = "";
        if (urls === "")
            return;
        var local = trailBoard.justImageIsExisting(urls);
        if (tellClass)
            trailBoard.setInterfaceUrls(urls);
        if (local === "")
            return;
        emotion.source = local;
        emotion.visible = true;
        emotion.playing = true;
    }

    // The recorded lesson trail, as the cloud-class adapter returns it.
    function showRecordedTrail(trail) { trailBoard.setAllTrails(trail); }

    // One shape panel at a time: 1 ellipse; 2, 3, 4 polygon of that many vertices.
    function setDrawPolygon(polygons) {
        if (itemPolygonPanelFrame !== null)
            return;
        var ellipse = polygons === 1;
        var text = ellipse ? mxResLoader.ellipsePanelFrame : mxResLoader.polygonPanelFrame;
        var url = Qt.resolvedUrl(ellipse ? "../EllipsePanelWidget.qml" : "../PolygonPanelWidget.qml");
        var panel = null;
        try {
            panel = Qt.createQmlObject(text, shapePanelBackground, url);
        } catch (e) {
            console.warn("TrailBoardBackground::setDrawPolygon cannot create the shape panel:", e.message);
            return;
        }
        shapePanelBackground.visible = true;
        panel.width = shapePanelBackground.width;
        panel.height = shapePanelBackground.height;
        if (ellipse)
            panel.setPolygonPanelType();
        else
            panel.setPolygonPanelType(polygons);
        panel.sigClearItemPolygonPanelFrame.connect(clearItemPolygonPanelFrame);
        panel.sigOkItemPolygonPanelFrame.connect(okItemPolygonPanelFrame);
        itemPolygonPanelFrame = panel;
    }

    function clearItemPolygonPanelFrame() {
        if (itemPolygonPanelFrame !== null) {
            itemPolygonPanelFrame.visible = false;
            itemPolygonPanelFrame.destroy();
            itemPolygonPanelFrame = null;
        }
        shapePanelBackground.visible = false;
    }

    function okItemPolygonPanelFrame(contents) {
        trailBoard.drawLocalGraphic(contents, boardView.height, 0);
        clearItemPolygonPanelFrame();
    }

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
        enabled: boardView.inputEnabled

        onSigSendUrl: {
            boardView.pageUrl = urls;
            boardView.currentOffsetY = 0;
            if (urls !== "")
                trailBoard.getOffsetImage(urls, 0);
            else
                boardView.currentImageHeight = 0;
        }
        // An emotion sent in class.
        onSigSendHttpUrl: boardView.playEmotion(urls, false)
        onSigCurrentImageHeight: {
            boardView.currentImageHeight = height;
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

    // The shape panels open over the board.
    Item {
        id: shapePanelBackground
        objectName: "shapePanelBackground"
        anchors.fill: parent
        visible: false
        z: 5
    }

    AnimatedImage {
        id: emotion
        objectName: "emotion"
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height) * 0.3
        height: width
        fillMode: Image.PreserveAspectFit
        visible: false
        playing: false
        z: 6
        // Each emotion plays once.
        onCurrentFrameChanged: {
            if (frameCount > 1 && currentFrame === frameCount - 1) {
                playing = false;
                visible = false;
            }
        }
        Timer {
            running: emotion.visible
            interval: 3000
            onTriggered: { emotion.playing = false; emotion.visible = false; }
        }
    }

    MxResLoader {
        id: mxResLoader
    }
}
