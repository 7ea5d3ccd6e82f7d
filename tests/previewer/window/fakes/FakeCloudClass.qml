import QtQuick 2.12

QtObject {
    signal sigHandoutInfo(var dataArray)
    signal sigCourseware(string dataStr)
    signal sigQuestionInfo(var dataObjecte, var answerArray, var photosArray, bool browseStatus)
    signal sigLearningTarget(var dataObjecte)
    signal sigGetQuestionFail()
    function filterQuestionInfo(planId, columnId, questionId) { probe.push(["filterQuestionInfo", planId, columnId, questionId].join(" ")); }
    function getLessonList() { probe.push("getLessonList"); }
    function getLessonWriteTrail(lessonId) { probe.push("getLessonWriteTrail " + lessonId); return ""; }
    function getCoursewareList(planId) { probe.push("getCoursewareList " + planId); sigCourseware("{\"command\":\"courware\"}"); }
    Component.onCompleted: probe.cloudClass = this
}
