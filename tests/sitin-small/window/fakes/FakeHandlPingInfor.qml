import QtQuick 2.12

QtObject {
    id: lines
    signal sigCurrentNetworkStatus(int netStatus, int netValue, int lost)
    signal sigSendIpLostDelay(string strList)
    function getCurrentConnectServerDelay() { probe.push("getCurrentConnectServerDelay"); }
    Component.onCompleted: probe.lines = lines
}
