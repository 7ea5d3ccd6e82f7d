import QtQuick 2.12

Item {
    signal sigSendUrl(string urls, double width, double height, bool isLongImg, string questionId)
    signal sigCurrentImageHeight(double height)
    signal sigPromptInterface(string interfaces)
    signal sigCloseAllWidgets()
    signal sigIsCourseWare()
    signal sigVideoAudioUrl(string avType, string startTime, string controlType, string avUrl)
    signal sigChangeCurrentPage(int currentPage)
    signal sigChangeTotalPage(int totalPage)
    signal sigSendHttpUrl(string urls)
    signal sigAnalysisQuestionAnswer(var lessonId, string questionId, string planId, string columnId)
    signal sigCurrentQuestionId(string planId, string columnId, string questionId, double offsetY, bool questionBtnStatus)
    function correctCommand(planId, columnId, questionId, childQuestionId, correctType, score, errorReason, errorTypeId) {
        probe.push(["correctCommand", planId, columnId, questionId, childQuestionId, correctType, score, errorReason, errorTypeId].join("|"));
    }
    function startExercise(questionId, planId, columnId) { probe.push(["startExercise", questionId, planId, columnId].join(" ")); }
    function lectureCommand(plan) { probe.push("lectureCommand " + JSON.stringify(plan)); }
    function selectedMenuCommand(pageIndex, planId, columnId) { probe.push(["selectedMenuCommand", pageIndex, planId, columnId].join(" ")); }
    function justImageIsExisting(urls) { probe.push("justImageIsExisting " + urls); return ""; }
    function setInterfaceUrls(urls) { probe.push("setInterfaceUrls " + urls); }
    function setAllTrails(trail) { probe.push("setAllTrails"); }
    function upLoadSendUrlHttp(https) { probe.push("upLoadSendUrlHttp " + https); }
    function getOffsetImage(url, offsetY) { probe.push("getOffsetImage " + url); }
    function getOffSetImage(x, y, z) {}
    function setPenColor(i) { probe.push("setPenColor " + i); }
    function changeBrushSize(s) { probe.push("changeBrushSize " + s); }
    function changeEraserSize(s) { probe.push("changeEraserSize " + s); }
    function setCursorShapeTypes(t) { probe.push("setCursorShapeTypes " + t); }
    function clearScreen() { probe.push("clearScreen"); }
    function undo() { probe.push("undo"); }
    function drawLocalGraphic(cmd, h, y) { probe.push("drawLocalGraphic"); }
    function disconnectSocket() { probe.push("disconnectSocket"); }
    function setSigSendIpLostDelay(text) { probe.push("setSigSendIpLostDelay " + text); }
    function setChangeOldIpToNew() { probe.push("setChangeOldIpToNew"); }
    function setOpenSutdentVideo(type) { probe.push("setOpenSutdentVideo " + type); }
    function goPage(index) { probe.push("goPage " + index); }
    function addPage() { probe.push("addPage"); }
    function deletePage() { probe.push("deletePage"); }
    function setCourseware(message) { probe.push("setCourseware " + message); }
}
