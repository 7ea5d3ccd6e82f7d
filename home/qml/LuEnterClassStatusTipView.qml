import QtQuick 2.15
import "Configuration.js" as Cfg

// A status text of the entry for 3 s; it hides the entering view.
Rectangle {
    id: tip
    objectName: "enterClassStatusTip"
    property int showMs: 3000
    property var classView: null
    property alias text: label.text
    width: label.width + 40
    height: 44
    radius: 22
    anchors.centerIn: parent
    visible: false
    z: 95
    color: "#cc333333"

    function show(text) {
        label.text = text === undefined || text === "" ? "还未开始上课，暂时无法旁听" : text;
        if (classView)
            classView.visible = false;
        visible = true;
        timer.restart();
    }
    Timer { id: timer; objectName: "statusTipTimer"; interval: tip.showMs; onTriggered: tip.visible = false }
    Text {
        id: label
        objectName: "statusTipText"
        anchors.centerIn: parent
        text: "还未开始上课，暂时无法旁听"
        color: "white"
        font.family: Cfg.fontFamily
    }
}
