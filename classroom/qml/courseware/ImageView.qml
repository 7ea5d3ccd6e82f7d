import QtQuick 2.5

// Image courseware: one page picture, as wide as the board; a picture taller
// than the board keeps its height and asks for the scroll bar.
Rectangle {
    id: imageView
    color: "transparent"

    property double widthRates: fullWidths / 1440
    property double heightRates: fullHeights / 900
    property double ratesRates: Math.min(widthRates, heightRates)
    property int trailBoardBackgroundWidth: midWidth
    property int trailBoardBackgroundHeight: midWidth * 10 / 16
    property bool isLoading: false
    readonly property alias image: courseImage

    signal sigImageLoadReady()
    signal sigChangeScoreBarVisible(var visibles)
    signal sigUploadLoadingImgFailLog(var tempString)

    Image {
        id: courseImage
        smooth: true
        mipmap: true
        clip: true

        onProgressChanged: {
            if (String(source) === "")
                return;
            loadingAnimation.visible = true;
            loadingTimer.restart();
            if (progress < 1) {
                imageView.isLoading = true;
            } else {
                loadingTimer.stop();
                loadingAnimation.visible = false;
                imageView.isLoading = false;
            }
        }

        onStatusChanged: {
            if (status === Image.Error) {
                loadingAnimation.visible = false;
                imageView.sigUploadLoadingImgFailLog(imageView.failureReport(source, status));
            } else if (status === Image.Ready) {
                loadingAnimation.visible = false;
                imageView.sigImageLoadReady();
            }
            if (String(source) === "") {
                imageView.sigChangeScoreBarVisible(false);
                width = imageView.trailBoardBackgroundWidth;
                height = imageView.trailBoardBackgroundHeight;
            } else if (sourceSize.height < imageView.trailBoardBackgroundHeight) {
                width = sourceSize.width;
                height = sourceSize.height;
                imageView.sigChangeScoreBarVisible(false);
            } else {
                width = imageView.trailBoardBackgroundWidth;
                height = sourceSize.height;
                imageView.sigChangeScoreBarVisible(true);
            }
        }
    }

    AnimatedImage {
        id: loadingAnimation
        source: "../images/loading.gif"
        width: 35 * imageView.ratesRates
        height: width
        anchors.centerIn: parent
        z: 100
        visible: false
        playing: visible
    }

    Timer {
        id: loadingTimer
        interval: 10000
        repeat: false
        onTriggered: loadingAnimation.visible = false
    }

    // The statistics message the classroom sends for a picture that failed.
    function failureReport(source, status) {
        // Escaped as a JSON string: an address cannot reshape the message.
        var address = JSON.stringify(String(source)).slice(1, -1);
        var error = (address.indexOf(".jpg") !== -1 || address.indexOf(".png") !== -1)
                ? "Image Path Cannot Open" : "Image Loading Error";
        return "{\"domain\":\"system\",\"command\":\"statistics\",\"content\":{\"type\":\"exception\",\"coursewareException\":{ \"url\":\""
                + address + "\",\"error\":\"" + error + "\",\"status\": \"" + status + "\"}}}";
    }

    function setBeShowImgUrl(urls, widths, heights) {
        courseImage.source = "";
        courseImage.width = widths;
        courseImage.height = heights;
        courseImage.source = urls;
        courseImage.visible = true;
    }

    function setImgViewVisible(visibles) {
        courseImage.visible = visibles;
        imageView.visible = true;
    }

    function removeImgViewUrl() {
        courseImage.source = "";
    }

    function setImgViewWidthHeght(width, height) {
    }
}
