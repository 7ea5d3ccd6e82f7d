import QtQuick 2.7

// Stand-in for the stroke board: records the calls, counts mouse presses.
Item {
    property alias log: recorder
    property int presses: 0

    Recorder { id: recorder }

    signal sigFocusTrailboard()
    signal sigOffsetY(real offsetY)
    signal sigCursorPointer(bool statues, int pointx, int pointy)
    signal sigPointerPosition(real xPoint, real yPoint)
    signal sigMouseRelease()

    function setPenColor(c) { recorder.record("setPenColor", arguments); }
    function changeBrushSize(s) { recorder.record("changeBrushSize", arguments); }
    function setCursorShapeTypes(t) { recorder.record("setCursorShapeTypes", arguments); }
    function setEraserSize(s) { recorder.record("setEraserSize", arguments); }
    function clearScreen() { recorder.record("clearScreen", arguments); }
    function drawLocalGraphic(cmd, h, y) { recorder.record("drawLocalGraphic", arguments); }
    function setCurrentImgUrl(u) { recorder.record("setCurrentImgUrl", arguments); }
    function setCurrentImageHeight(h) { recorder.record("setCurrentImageHeight", arguments); }
    function getOffSetImage(x, y, z) { recorder.record("getOffSetImage", arguments); }
    function setInterfaceUrls(u) { recorder.record("setInterfaceUrls", arguments); }

    MouseArea {
        anchors.fill: parent
        onPressed: presses++
    }
}
