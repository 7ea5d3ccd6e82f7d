import QtQuick 2.12

QtObject {
    signal sigCurrentNetworkStatus(int netStatus, int netValue)
    signal sigSendIpLostDelay(string strList)
    signal sigSendCurrentNetwork(string status)
    signal sigChangeOldIpToNew()
    signal sigSendAddressLostDelayStatues(var list)
    function getCurrentConnectServerDelay() {}
    function getAllItemInfor() {}
    function requestSeverPing() {}
    function requestSeverAddress() {}
    function setSelectItemIp(ips) {}
}
