import QtQuick 2.12
import HandlPingInfor 1.0

// The line panel: created once by the window and never shown in this program;
// its watch and timers run for the whole lesson.
Item {
    id: panel
    visible: false
    property int reportIntervalMs: 60000

    signal sigCurrentNetStatus(int netStatus, int netValue, int lost)
    signal sigSendIpLostDelay(string strList)
    signal sigChangeOldIpToNew()

    HandlPingInfor {
        id: lines
        onSigCurrentNetworkStatus: panel.sigCurrentNetStatus(netStatus, netValue, lost)
        onSigSendIpLostDelay: panel.sigSendIpLostDelay(strList)
    }

    Timer {
        interval: panel.reportIntervalMs
        repeat: true
        running: true
        onTriggered: lines.getCurrentConnectServerDelay()
    }
}
