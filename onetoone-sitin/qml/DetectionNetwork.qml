import QtQuick 2.12
import HandlPingInfor 1.0

// The network panel: the graded lines, their refresh and the line switch.
// main.qml creates it once; it may stay hidden, its timers run all the same.
Rectangle {
    id: detection
    objectName: "detectionNetwork"
    visible: false
    width: 360
    height: 420
    radius: 6
    color: "#ffffff"

    // The board item: it sends the system texts and switches the server.
    property var board: null
    // The toolbar's network icon: 1 good, 2 fair, other poor.
    property int networkIcon: 0
    property int serverPingInterval: 30000
    property int currentDelayInterval: 60000
    property bool refreshing: false
    property alias lines: lineModel
    property alias handl: handlPing

    // The watch of the line in use, for the video tool bar.
    signal currentNetworkStatus(int netStatus, int netValue)

    function gradeColor(grade) {
        if (grade === "差")
            return "#ffd200";
        if (grade === "良")
            return "#ff3e00";
        return "#99cc33";
    }

    function refresh() {
        refreshing = true;
        handlPing.requestSeverAddress();
    }

    function select(index) {
        for (var i = 0; i < lineModel.count; ++i)
            lineModel.setProperty(i, "marker", "0.0.0.0");
        var address = lineModel.get(index).address;
        lineModel.setProperty(index, "marker", address);
        handlPing.setSelectItemIp(address);
    }

    ListModel { id: lineModel }

    HandlPingInfor {
        id: handlPing
        onSigSendAddressLostDelayStatues: {
            lineModel.clear();
            detection.refreshing = false;
            for (var i = 0; i < list.length; ++i) {
                var parts = list[i].split("=");
                lineModel.append({ "address": parts[0], "label": parts[1], "grade": parts[2], "marker": parts[3] });
            }
        }
        onSigSendCurrentNetwork: detection.networkIcon = parseInt(status)
        onSigChangeOldIpToNew: {
            detection.visible = false;
            if (detection.board)
                detection.board.setChangeOldIpToNew();
        }
        onSigSendIpLostDelay: {
            if (detection.board)
                detection.board.setSigSendIpLostDelay(strList);
        }
        onSigCurrentNetworkStatus: detection.currentNetworkStatus(netStatus, netValue)
    }

    Timer {
        objectName: "serverPingTimer"
        interval: detection.serverPingInterval
        repeat: true
        running: true
        onTriggered: handlPing.requestSeverPing()
    }
    Timer {
        objectName: "currentDelayTimer"
        interval: detection.currentDelayInterval
        repeat: true
        running: true
        onTriggered: handlPing.getCurrentConnectServerDelay()
    }

    Text {
        id: title
        anchors { left: parent.left; top: parent.top; margins: 16 }
        text: "网络优化"
        font.pixelSize: 18
        color: "#333333"
    }

    NetworkStatusList {
        id: list
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: refreshButton.top; margins: 16 }
        model: lineModel
        gradeColor: detection.gradeColor
        onLineClicked: detection.select(index)
    }

    Rectangle {
        id: refreshButton
        objectName: "refreshButton"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 16 }
        width: 140
        height: 36
        radius: 18
        color: "#ff5000"
        Row {
            anchors.centerIn: parent
            spacing: 6
            Text {
                id: spinner
                text: "⟳"
                color: "#ffffff"
                font.pixelSize: 16
                RotationAnimation on rotation {
                    running: detection.refreshing
                    loops: Animation.Infinite
                    from: 0
                    to: 360
                    duration: 1000
                }
            }
            Text { text: "刷新路线"; color: "#ffffff"; font.pixelSize: 14 }
        }
        MouseArea { anchors.fill: parent; onClicked: detection.refresh() }
    }

    Component.onCompleted: handlPing.getAllItemInfor()
}
