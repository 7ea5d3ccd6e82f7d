import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// Shown while a classroom is being entered: hides itself 20 s after it was
// shown, or 15 s after the service says the classroom is up.
Rectangle {
    id: view
    objectName: "classView"
    property int showMs: 20000
    property int hideMs: 15000
    property alias text: label.text
    anchors.fill: parent
    visible: false
    z: 90
    color: "#99000000"

    function show(text) {
        label.text = text;
        visible = true;
        timer.interval = showMs;
        timer.restart();
    }
    function hideLater() {
        timer.interval = hideMs;
        timer.restart();
    }
    onVisibleChanged: if (!visible) timer.stop()

    Timer { id: timer; objectName: "classViewTimer"; onTriggered: view.visible = false }
    MouseArea { anchors.fill: parent }
    Column {
        anchors.centerIn: parent
        spacing: 14
        ProgressBar { width: 260; indeterminate: view.visible }
        Text {
            id: label
            objectName: "classViewText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "正在进入教室..."
            color: "white"
            font.family: Cfg.fontFamily
            font.pixelSize: Cfg.fontSizeNormal
        }
    }
}
