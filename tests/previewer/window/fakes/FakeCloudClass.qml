import QtQuick 2.12

QtObject {
    signal sigHandoutInfo(var dataArray)
    signal sigMiniHandoutInfo(var dataArray)
    signal sigLoadLessonFail()
    signal sigCourseware(string dataStr)
    signal sigQuestionInfo(var dataObjecte, var answerArray, var photosArray, bool browseStatus)
    signal sigLearningTarget(var dataObjecte)
    signal sigGetQuestionFail()
    signal sigSendHandoutInfo(var dataObjecte)
    signal sigErrorList(var errorList)
    property bool firstQuestion: true
    function getIsOneQuestion() { var first = firstQuestion; firstQuestion = false; return first; }
    signal sigCorreSuccess()
    function saveTeacherComment(lessonId, planId, itemId, commentParm) {
        probe.push(["saveTeacherComment", lessonId, planId, itemId, JSON.stringify(commentParm)].join(" "));
    }
    signal sigHandoutMenuInfo(var dataArray)
    function getErrorReasons(lessonId, planId) { probe.push(["getErrorReasons", lessonId, planId].join(" ")); }
    // The plan's columns as the adapter lays them out.
    function getIdByColumnInfo(lessonId, planId, type, handoutName) {
        probe.push(["getIdByColumnInfo", lessonId, planId, type, handoutName].join(" "));
        sigSendHandoutInfo({ "planId": String(planId), "planName": handoutName,
                             "columns": [{ "columnId": "11", "columnName": "学习目标", "columnType": "0", "questions": ["r1"] },
                                         { "columnId": "12", "columnName": "课堂练习", "columnType": "1", "questions": ["q6", "q4"] }] });
        sigHandoutMenuInfo([{ "itemId": 11, "itemName": "学习目标", "planId": planId, "lessonId": lessonId },
                            { "itemId": 12, "itemName": "课堂练习", "planId": planId, "lessonId": lessonId }]);
    }
    function findQuestionDetailById(lessonId, planId, itemId, questionId) {
        probe.push(["findQuestionDetailById", lessonId, planId, itemId, questionId].join(" "));
    }
    function filterQuestionInfo(planId, columnId, questionId) { probe.push(["filterQuestionInfo", planId, columnId, questionId].join(" ")); }
    function getLessonList() { probe.push("getLessonList"); }
    function getLessonWriteTrail(lessonId) { probe.push("getLessonWriteTrail " + lessonId); return ""; }
    function getCoursewareList(planId) { probe.push("getCoursewareList " + planId); sigCourseware("{\"command\":\"courware\"}"); }
    Component.onCompleted: probe.cloudClass = this
}
