import QtQuick 2.12

// The board as the window sees it: its signals, and what it was asked (in probe).
Item {
    property int cursorShape: -1
    signal sigCPURate(int cpuRate)
    function setCursorShapeTypes(types) { cursorShape = types; }
    function disconnectSocket() { probe.push("disconnectSocket"); }
    function setSigSendIpLostDelay(text) { probe.push("setSigSendIpLostDelay " + text); }
    function setChangeOldIpToNew() { probe.push("setChangeOldIpToNew"); }
}
