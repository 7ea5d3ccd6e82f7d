import QtQuick 2.12

// The student's board as the window sees it: its signals, and what it was asked (in probe).
Item {
    signal sigSendUrl(string urls, double width, double height)
    signal sigPromptInterface(string interfaces)
    signal sigStartClassTimeData(string times)
    signal sigGetUnsatisfactoryOptions(var optionsData)
    signal sigChangeCurrentPage(int currentPage)
    signal sigChangeTotalPage(int totalPage)
    signal autoChangeIpResult(string autoChangeIpStatus)
    signal sigGetLessonListFail()
    signal sigDroppedRoomIds(string ids)
    signal sigExitRoomIds(string ids)
    signal sigVideoSpan(string videoSpan)
    function disconnectSocket() { probe.push("disconnectSocket"); }
    function selectWidgetType(t) { probe.push("selectWidgetType " + t); }
    function checkReduceLesson() { return true; }
    function getUnsatisfactoryOptions() { probe.push("getUnsatisfactoryOptions"); }
    function setSendTopicContent(a, b, c, text) { probe.push("setSendTopicContent " + [a, b, c, text].join(" ")); }
    function setSaveStuEvaluationContents(flag, option, other) {
        probe.push("setSaveStuEvaluationContents " + [flag, option, other].join(" "));
        return true;
    }
    function setOperationVideoOrAudio(u, v, a, ping) { probe.push("setOperationVideoOrAudio"); }
    function goPage(p) { probe.push("goPage " + p); }
    function setApplyPage() { probe.push("setApplyPage"); }
    function changeBrushSize(s) { }
    function changeEraserSize(s) { }
}
