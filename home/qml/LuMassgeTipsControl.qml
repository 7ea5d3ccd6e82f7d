import QtQuick 2.15
import "Configuration.js" as Cfg

// A short message over the window, gone 2 s after it became visible.
Rectangle {
    id: tips
    objectName: "massgeTips"
    property int showMs: 2000
    property alias text: label.text
    width: label.width + 40
    height: 40
    radius: 20
    anchors.horizontalCenter: parent.horizontalCenter
    y: parent.height * 0.2
    visible: false
    z: 96
    color: "#cc333333"
    function show(text) {
        label.text = text === undefined || text === "" ? "还未开始上课，暂时无法旁听!" : text;
        visible = true;
        timer.restart();
    }
    onVisibleChanged: if (visible) timer.restart()
    Timer { id: timer; objectName: "massgeTipsTimer"; interval: tips.showMs; onTriggered: tips.visible = false }
    Text {
        id: label
        objectName: "massgeTipsText"
        anchors.centerIn: parent
        text: "还未开始上课，暂时无法旁听!"
        color: "white"
        font.family: Cfg.fontFamily
    }
}
