import QtQuick 2.15

// A lesson service of one page: records calls; tests raise its signals.
QtObject {
    id: lessons
    property bool isStuUser: false
    property string lessonType: ""
    property string lessonPlanStartTime: ""
    property string lessonPlanEndTime: ""
    signal studentLessonInfoChanged(var lessonInfo)
    signal studentLesonListInfoChanged(var lessonInfo)
    signal lessonlistRenewSignal()
    signal setDownValue(int min, int max)
    signal downloadChanged(int currentValue)
    signal downloadFinished()
    signal lodingFinished()
    signal requestTimerOut()
    signal showEnterRoomStatusTips(string statusText)
    signal hideEnterClassRoomItem()
    signal sigRepeatPlayer()
    signal sigMessageBoxInfo(string strMsg)
    function getStudentLessonInfo(date) { probe.push("getStudentLessonInfo " + date); }
    function getStudentLessonListInfo(data) { probe.push("getStudentLessonListInfo " + JSON.stringify(data)); }
    function getEnterClass(id, grade) { probe.push("getEnterClass " + id + " " + grade); }
    function getLookCourse(info) { probe.push("getLookCourse " + JSON.stringify(info)); }
    function getRepeatPlayer(info) { probe.push("getRepeatPlayer " + JSON.stringify(info)); }
    function setUserType(s) { probe.push("setUserType " + s); }
    function getLessonComment(id) { probe.push("getLessonComment " + id); return 0; }
}
