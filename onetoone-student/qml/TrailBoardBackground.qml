import QtQuick 2.7
import TrailBoard 1.0

// The board area: the page picture (the page-image provider's, or the
// page's own address) under the student's board item.
Rectangle {
    id: trailBoardBackground
    property alias board: trailBoard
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

    TrailBoard {
        id: trailBoard
        objectName: "trailBoard"
        anchors.fill: parent
        onSigSendUrl: pageImage.source = urls === "" ? "" : urls.replace("https", "http")
    }
}
