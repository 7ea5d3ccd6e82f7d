import QtQuick 2.12

QtObject {
    signal sigHandoutInfo(var dataArray)
    signal sigCourseware(string dataStr)
    function getLessonList() { probe.push("getLessonList"); }
    function getLessonWriteTrail(lessonId) { probe.push("getLessonWriteTrail " + lessonId); return ""; }
    function getCoursewareList(planId) { probe.push("getCoursewareList " + planId); sigCourseware("{\"command\":\"courware\"}"); }
    Component.onCompleted: probe.cloudClass = this
}
