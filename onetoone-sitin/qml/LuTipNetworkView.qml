import QtQuick 2.12

// The network indicator: three bars, as many lit as the status (3 good,
// 2 fair, 1 poor, 0 none), with the delay beside them.
Item {
    id: tip
    width: 64
    height: 20
    property int netStatus: 3
    property int netValue: 0

    function setNetworkStatus(status, value) {
        netStatus = status;
        netValue = value;
    }

    Row {
        id: bars
        anchors { left: parent.left; bottom: parent.bottom }
        spacing: 2
        Repeater {
            model: 3
            Rectangle {
                width: 4
                height: 6 + index * 5
                anchors.bottom: parent.bottom
                color: index < tip.netStatus ? (tip.netStatus === 1 ? "#ffd200" : tip.netStatus === 2 ? "#ff3e00" : "#99cc33") : "#cccccc"
            }
        }
    }
    Text {
        anchors { left: bars.right; leftMargin: 4; verticalCenter: parent.verticalCenter }
        text: tip.netStatus > 0 ? tip.netValue + "ms" : ""
        font.pixelSize: 11
        color: "#666666"
    }
}
