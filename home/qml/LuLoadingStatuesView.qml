import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// A busy view with a text; `changeUser` shows it for 3 s after a role switch.
Rectangle {
    id: view
    objectName: "loadingView"
    property alias text: label.text
    property int changeUserMs: 3000
    signal parentShown()
    anchors.fill: parent
    visible: false
    z: 80
    color: "#ccffffff"
    function startFadeOut() { fade.restart(); }
    function changeUser(text) {
        label.text = text;
        opacity = 1;
        visible = true;
        timer.restart();
    }
    NumberAnimation { id: fade; target: view; property: "opacity"; to: 0; duration: 1000; onFinished: { view.visible = false; view.opacity = 1; } }
    Timer {
        id: timer
        interval: view.changeUserMs
        onTriggered: {
            view.visible = false;
            if (label.text.indexOf("家长") >= 0)
                view.parentShown();
        }
    }
    MouseArea { anchors.fill: parent }
    Column {
        anchors.centerIn: parent
        spacing: 10
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: view.visible }
        Text { id: label; objectName: "loadingText"; anchors.horizontalCenter: parent.horizontalCenter; font.family: Cfg.fontFamily; color: Cfg.textColor }
    }
}
