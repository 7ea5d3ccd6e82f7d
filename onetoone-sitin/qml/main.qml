import QtQuick 2.12
import QtQuick.Window 2.12

// The sit-in classroom's window: frameless, the screen's width and one
// pixel higher than the screen.
Window {
    id: root
    objectName: "sitinWindow"
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    title: "旁听教室"
    x: 0
    y: 0
    width: Screen.width
    height: Screen.height + 1
    color: "#f3f6f9"

    Text {
        anchors.centerIn: parent
        text: root.title
        font.pixelSize: 32
        color: "#4a4a4a"
    }

    // The network panel: an observer never opens it, its passes run all the same.
    DetectionNetwork {
        id: detectionNetwork
        anchors.centerIn: parent
        visible: false
    }

    LuTipNetworkView {
        id: networkTip
        anchors { right: parent.right; top: parent.top; margins: 12 }
    }
    Connections {
        target: detectionNetwork
        function onCurrentNetworkStatus(netStatus, netValue) { networkTip.setNetworkStatus(netStatus, netValue); }
    }
}
