import QtQuick 2.12

QtObject {
    id: lines
    signal sigCurrentNetworkStatus(int netStatus, int netValue, int lost)
    signal sigSendIpLostDelay(string strList)
    signal sigSendCurrentNetwork(string status)
    signal sigChangeOldIpToNew()
    signal sigSendAddressLostDelayStatues(var list)
    function getCurrentConnectServerDelay() { probe.push("getCurrentConnectServerDelay"); }
    function getAllItemInfor() { probe.push("getAllItemInfor"); }
    function requestSeverPing() { probe.push("requestSeverPing"); }
    function requestSeverAddress() { probe.push("requestSeverAddress"); }
    function setSelectItemIp(ips) { probe.push("setSelectItemIp " + ips); }
    Component.onCompleted: probe.lines = lines
}
