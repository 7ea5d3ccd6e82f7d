import QtQuick 2.15

// The line test: tests raise its signals.
QtObject {
    id: lines
    signal sigCurrentNetworkStatus(int netStatus, int netValue)
    signal sigCurrentInternetStatus(int internetStatus)
    signal sigWifiDeviceCount(int count)
    signal sigCurrentRoutingValue(int netStatus, int routingValue)
    function getCurrentInternetStatus() { probe.push("getCurrentInternetStatus"); }
    function getRoutingDeviceNumber() { probe.push("getRoutingDeviceNumber"); }
    Component.onCompleted: probe.lines = lines
}
