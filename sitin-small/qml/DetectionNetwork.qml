import QtQuick 2.12
import HandlPingInfor 1.0

// The line panel: the graded lines of the platform, their refresh and the
// line choice. The window creates it once and never shows it in this
// program; its watch and timers run for the whole lesson.
Rectangle {
    id: panel
    visible: false
    radius: 6
    color: "#ffffff"
    property int serverPingInterval: 30000
    property int reportIntervalMs: 60000
    property bool refreshing: false
    property bool itemsAsked: false
    property alias lines: lineModel
    property alias handl: lines

    signal sigCurrentNetStatus(int netStatus, int netValue, int lost)
    signal sigSendIpLostDelay(string strList)
    signal sigSendCurrentNetwork(string status)
    signal sigChangeOldIpToNew()

    function gradeColor(grade) {
        if (grade === "差")
            return "#ffd200";
        if (grade === "良")
            return "#ff3e00";
        return "#99cc33";
    }

    function refresh() {
        refreshing = true;
        lines.requestSeverAddress();
    }

    function select(index) {
        lines.setSelectItemIp(lineModel.get(index).address);
    }

    ListModel { id: lineModel }

    HandlPingInfor {
        id: lines
        onSigCurrentNetworkStatus: panel.sigCurrentNetStatus(netStatus, netValue, lost)
        onSigSendIpLostDelay: panel.sigSendIpLostDelay(strList)
        onSigSendCurrentNetwork: panel.sigSendCurrentNetwork(status)
        onSigChangeOldIpToNew: {
            panel.visible = false;
            panel.sigChangeOldIpToNew();
        }
        onSigSendAddressLostDelayStatues: {
            lineModel.clear();
            panel.refreshing = false;
            for (var i = 0; i < list.length; ++i) {
                var parts = list[i].split("=");
                lineModel.append({ "address": parts[0], "label": parts[1], "grade": parts[2], "marker": parts[3] });
            }
        }
    }

    Timer {
        objectName: "serverPingTimer"
        interval: panel.serverPingInterval
        repeat: true
        running: true
        onTriggered: lines.requestSeverPing()
    }
    Timer {
        objectName: "currentDelayTimer"
        interval: panel.reportIntervalMs
        repeat: true
        running: true
        onTriggered: lines.getCurrentConnectServerDelay()
    }

    Text {
        id: title
        anchors { left: parent.left; top: parent.top; margins: 12 }
        text: "网络优化"
        font.pixelSize: 16
        color: "#333333"
    }

    NetworkStatusList {
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: refreshButton.top; margins: 12 }
        model: lineModel
        gradeColor: panel.gradeColor
        onLineClicked: panel.select(index)
    }

    Rectangle {
        id: refreshButton
        objectName: "refreshButton"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 12 }
        width: 120
        height: 32
        radius: 16
        color: "#ff5000"
        Text { anchors.centerIn: parent; text: "刷新路线"; color: "#ffffff"; font.pixelSize: 14 }
        MouseArea { anchors.fill: parent; onClicked: panel.refresh() }
    }

    Component.onCompleted: {
        if (!itemsAsked) {
            itemsAsked = true;
            lines.getAllItemInfor();
        }
    }
}
