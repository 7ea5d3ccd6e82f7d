import QtQuick 2.7

Recorder {
    property string tempGrabPicture: ""
    signal sigSendScreenshotName(string paths)
    function grabImage(item) { record("grabImage", arguments); }
    function deleteTempImage() { record("deleteTempImage", arguments); }
}
