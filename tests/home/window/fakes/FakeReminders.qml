import QtQuick 2.15

// The reminder manager: records calls; tests raise its signals.
QtObject {
    id: reminders
    signal remindChange(var remindData)
    signal remindNewChange(var remindNew)
    signal sigStageInfo(int netType, string stageInfo)
    function getRemind(pageIndex, type) { probe.push("getRemind " + pageIndex + " " + type); }
    function getNewRemind(pageIndex, type) { probe.push("getNewRemind " + pageIndex + " " + type); }
    function getRemindTag(ids) { probe.push("getRemindTag " + ids.join(",")); }
    function getCurrentStage() { probe.push("getCurrentStage"); }
    function updateStage(type, name) { probe.push("updateStage " + type + " " + name); }
    Component.onCompleted: probe.reminders = reminders
}
