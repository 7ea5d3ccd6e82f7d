import QtQuick 2.12

QtObject {
    signal sigSendAddressLostDelayStatues(var list)
    signal sigSendCurrentNetwork(string status)
    signal sigSendIpLostDelay(string strList)
    signal sigChangeOldIpToNew()
    function getAllItemInfor() { probe.push("getAllItemInfor"); }
    function requestSeverPing() { probe.push("requestSeverPing"); }
    function getCurrentConnectServerDelay() { probe.push("getCurrentConnectServerDelay"); }
    function requestSeverAddress() { probe.push("requestSeverAddress"); }
    function setSelectItemIp(ip) { probe.push("setSelectItemIp " + ip); }
    Component.onCompleted: probe.lines = this
}
