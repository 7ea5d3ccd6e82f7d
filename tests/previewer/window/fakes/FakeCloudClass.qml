import QtQuick 2.12

QtObject {
    signal sigHandoutInfo(var dataArray)
    function getLessonList() { probe.push("getLessonList"); }
    function getLessonWriteTrail(lessonId) { probe.push("getLessonWriteTrail " + lessonId); return ""; }
}
