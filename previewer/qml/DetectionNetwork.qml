import QtQuick 2.12
import HandlPingInfor 1.0

// The network view: the classroom server lines graded by their pings, the
// user's choice of line and the periodic reports. Created hidden with the
// window; its sweeps run from load whether it is shown or not.
Rectangle {
    id: panel
    objectName: "detectionNetwork"
    visible: false
    radius: 6
    color: "#ffffff"
    border.color: "#e3e6e9"

    // The board the reports and the line change go through, and the
    // audio/video facade whose way B is left before the link moves.
    property var board: null
    property var channel: null
    // Reads the supplier text when the view opens (way "2" is left first).
    property var supplierSource: null
    property string supplierAtOpen: ""
    property int serverPingIntervalMs: 300000
    property int currentDelayIntervalMs: 60000
    property alias lines: lineModel
    property alias handl: pingInfor

    signal sigSendCurrentNetwork(string status)
    signal sigChangeOldIpToNew()

    function open() {
        supplierAtOpen = supplierSource ? supplierSource() : "";
        visible = true;
    }

    function gradeColor(grade) {
        if (grade === "差")
            return "#ff3e00";
        if (grade === "良")
            return "#ffd200";
        return "#99cc33";
    }

    function select(index) {
        pingInfor.setSelectItemIp(lineModel.get(index).address);
    }

    ListModel { id: lineModel }

    HandlPingInfor {
        id: pingInfor
        onSigSendAddressLostDelayStatues: {
            lineModel.clear();
            for (var i = 0; i < list.length; ++i) {
                var parts = list[i].split("=");
                lineModel.append({ "address": parts[0], "label": parts[1], "grade": parts[2], "marker": parts[3] });
            }
        }
        onSigSendCurrentNetwork: panel.sigSendCurrentNetwork(status)
        onSigSendIpLostDelay: {
            if (panel.board)
                panel.board.setSigSendIpLostDelay(strList);
        }
        onSigChangeOldIpToNew: {
            panel.visible = false;
            if (panel.supplierAtOpen === "2" && panel.channel)
                panel.channel.exitWayB();
            if (panel.board)
                panel.board.setChangeOldIpToNew();
            panel.sigChangeOldIpToNew();
        }
    }

    Timer {
        objectName: "serverPingTimer"
        interval: panel.serverPingIntervalMs
        repeat: true
        running: true
        onTriggered: pingInfor.requestSeverPing()
    }
    Timer {
        objectName: "currentDelayTimer"
        interval: panel.currentDelayIntervalMs
        repeat: true
        running: true
        onTriggered: pingInfor.getCurrentConnectServerDelay()
    }

    Text {
        id: title
        anchors { left: parent.left; top: parent.top; margins: 12 }
        text: "网络检测"
        font.pixelSize: 16
        color: "#333333"
    }

    Text {
        objectName: "closeNetworkView"
        anchors { right: parent.right; top: parent.top; margins: 12 }
        text: "✕"
        font.pixelSize: 16
        color: "#999999"
        MouseArea { anchors.fill: parent; onClicked: panel.visible = false }
    }

    NetworkStatusList {
        objectName: "lineList"
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: parent.bottom; margins: 12 }
        model: lineModel
        gradeColor: panel.gradeColor
        onLineClicked: panel.select(index)
    }

    // The refresh button stays hidden, as the view has it.
    Rectangle {
        id: refreshButton
        objectName: "refreshButton"
        visible: false
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 12 }
        width: 120
        height: 32
        radius: 16
        color: "#ff5000"
        Text { anchors.centerIn: parent; text: "刷新路线"; color: "#ffffff"; font.pixelSize: 14 }
        MouseArea { anchors.fill: parent; onClicked: pingInfor.requestSeverAddress() }
    }

    Component.onCompleted: pingInfor.getAllItemInfor()
}
