import QtQuick 2.12

// The sit-in board as the screen sees it: its signals, and what it was asked (in probe).
Item {
    property int operateStatus: -1
    property int cursorShape: -1
    property int penColor: -1
    property real brushSize: -1
    signal sigSendUrl(string urls, double width, double height)
    signal sigPointerPosition(double xPoint, double yPoint)
    signal sigPromptInterface(string interfaces)
    signal autoChangeIpResult(string autoChangeIpStatus)
    signal sigStartClassTimeData(string times)
    signal sigChangeCurrentPage(int currentPage)
    signal sigChangeTotalPage(int totalPage)
    signal sigVideoAudioUrl(string avType, string startTime, string controlType, string avUrl)
    signal sigExitRoomIds(string ids)
    signal sigInterNetChange(int netStatus)
    signal sigGetLessonListFail()
    signal sigGetUnsatisfactoryOptions(var optionsData)
    signal sigShowNewCourseware(var coursewareData)
    signal sigShowNewCoursewareItem(var coursewareItemData)
    signal sigStarAnswerQuestion(var questionData)
    signal sigStopAnswerQuestion(var questionData)
    signal sigOpenAnswerParsing(var questionData)
    signal sigCloseAnswerParsing(var questionData)
    signal sigOpenCorrect(var questionData, bool isVisible)
    signal sigCloseCorrect(var questionData)
    signal sigCorrect(var questionData)
    signal sigAutoPicture(var questionData)
    signal sigHideQuestionView(bool hideColumnMenu)
    signal sigUpdateCloumMenuIndex(int columnId)
    signal sigUpdateCloudModifyPageView(var questionData)
    signal sigVideoSpan(string videoSpan)
    signal sigCouldUseNewBoard(bool could)
    function changeOperateStatus(status) { operateStatus = status; probe.push("changeOperateStatus " + status); }
    function setCursorShapeTypes(types) { cursorShape = types; }
    function setPenColor(c) { penColor = c; probe.push("setPenColor " + c); }
    function changeBrushSize(s) { brushSize = s; probe.push("changeBrushSize"); }
    function getNetworkStatus() { return 3; }
    function disconnectSocket() { probe.push("disconnectSocket"); }
    function setSigSendIpLostDelay(text) { probe.push("setSigSendIpLostDelay " + text); }
    function setChangeOldIpToNew() { probe.push("setChangeOldIpToNew"); }
    function goPage(page) { probe.push("goPage " + page); }
    function setApplyPage() { probe.push("setApplyPage"); }
    function creatRoomFail() { probe.push("creatRoomFail"); }
    function selectWidgetType(types) { probe.push("selectWidgetType " + types); }
    function slotRequestVideoSpan() { probe.push("slotRequestVideoSpan"); }
    function setOperationVideoOrAudio(userId, videos, audios) {
        probe.push("setOperationVideoOrAudio " + userId + " " + videos + " " + audios);
    }
    function setSendEndLessonRequest() { probe.push("setSendEndLessonRequest"); }
    function setSendTopicContent(a, b, c, tags) { probe.push("setSendTopicContent"); }
    function setSaveStuEvaluationContents(a, b, c) { return true; }
    function selectedMenuCommand(pageIndex, planId, columnId) { probe.push("selectedMenuCommand " + pageIndex); }
    function sendOpenAnswerParse(a, b, c, d, open) { probe.push("sendOpenAnswerParse"); }
    function sendOpenCorrect(a, b, c, d, open) { probe.push("sendOpenCorrect"); }
    function sendStudentAnswerToTeacher(info) { probe.push("sendStudentAnswerToTeacher"); }
}
