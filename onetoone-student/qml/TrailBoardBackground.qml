import QtQuick 2.7
import TrailBoard 1.0

// The board area: the page picture (the page-image provider's, or the
// page's own address) under the student's board item. The board item (and
// with it the lesson's link and plan fetch) is made once `made` is set: the
// window sets it after its first frame, so the window shows at once.
Rectangle {
    id: trailBoardBackground
    property bool made: true
    readonly property var board: boardLoader.item
    signal boardMade()
    color: "#ffffff"

    Image {
        id: pageImage
        objectName: "pageImage"
        anchors.fill: parent
        cache: false
        fillMode: Image.Stretch
        visible: source != ""
    }

    // A new name makes the provider's picture load again.
    Connections {
        target: typeof getOffSetImage === "undefined" ? null : getOffSetImage
        function onReShowOffsetImage(width, height) {
            pageImage.source = (width > 0 && height > 0) ? "image://offsetImage/" + Math.random() : "";
        }
    }

    Loader {
        id: boardLoader
        anchors.fill: parent
        active: trailBoardBackground.made
        sourceComponent: TrailBoard {
            objectName: "trailBoard"
            onSigSendUrl: pageImage.source = urls === "" ? "" : urls.replace("https", "http")
        }
        onLoaded: trailBoardBackground.boardMade()
    }
}
