import QtQuick 2.12

// The board as the window sees it: its signals, and what it was asked (in probe).
Item {
    property int cursorShape: -1
    signal sigCPURate(int cpuRate)
    signal sigStartClassTimeData(string times)
    signal sigPromptInterface(string interfaces)
    signal autoChangeIpResult(string autoChangeIpStatus)
    signal sigChangeCurrentPage(int currentPage)
    signal sigChangeTotalPage(int totalPage)
    signal sigAuthChange(string userId, int up, int trail, int audio, int video)
    signal sigMuteChange(string userId, int muteStatus)
    signal sigResetTimerView(var timerData)
    signal sigStartResponder(var responderData)
    signal sigStartRandomSelectView(var randomData)
    signal sigStarAnswerQuestion(var questionData)
    signal sigStopAnswerQuestion(var questionData)
    signal sigShowNewCourseware(var coursewareData)
    signal sigShowNewCoursewareItem(var coursewareItemData)
    signal sigExitRoomIds(string ids)
    function setCursorShapeTypes(types) { cursorShape = types; }
    function getNetworkStatus() { return 3; }
    function disconnectSocket() { probe.push("disconnectSocket"); }
    function setSigSendIpLostDelay(text) { probe.push("setSigSendIpLostDelay " + text); }
    function setChangeOldIpToNew() { probe.push("setChangeOldIpToNew"); }
    function goPage(page) { probe.push("goPage " + page); }
    function setApplyPage() { probe.push("setApplyPage"); }
    function sendResponderMsg(types) { probe.push("sendResponderMsg " + types + " args " + arguments.length); }
    function creatRoomFail() { probe.push("creatRoomFail"); }
    function selectWidgetType(types) { probe.push("selectWidgetType " + types); }
    function setSaveStuEvaluationContents(a, b, c) { return true; }
}
