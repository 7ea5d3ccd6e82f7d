import QtQuick 2.15

// Stands in for LuMiniLessonManager: records every call, answers from the
// values a test sets, and lets the test raise the service's signals.
QtObject {
    property var calls: []
    property var enterAnswer: ({})
    property var talkAnswer: ({})
    property var playBackAnswer: ({ platform: 2 })
    property var homeWorkTips: ({ isShow: false })
    property string h5Url: "http://127.0.0.1:9/classAssignment?x=1"

    signal studentLessonInfoChanged(var lessonInfo)
    signal studentLesonListInfoChanged(var lessonInfo)
    signal myMiniLessonInfoChanged(var lessonInfo)
    signal myMiniLessonItemInfoChanged(var lessonInfo, int type)
    signal enterClassTips(var tipsData)
    signal lessonlistRenewSignal()
    signal setDownValue(int min, int max)
    signal downloadChanged(int currentValue)
    signal downloadFinished()
    signal lodingFinished()
    signal sigJoinClassroom(string status)
    signal sigJoinroomfail()

    function record(name, args) {
        var c = calls.slice();
        c.push(name + "(" + Array.prototype.slice.call(args).join(",") + ")");
        calls = c;
    }
    function callNames() {
        return calls.map(function (c) { return c.substring(0, c.indexOf("(")); });
    }
    function getMiniLessonList(page, size) { record("getMiniLessonList", arguments); }
    function getMiniLessonMyLesson(page, size) { record("getMiniLessonMyLesson", arguments); }
    function getMiniLessonMyLessonItemInfo(id, type) { record("getMiniLessonMyLessonItemInfo", arguments); return {}; }
    function getEnterClassTips() { record("getEnterClassTips", arguments); }
    function getDoHomeWorkTips(id) { record("getDoHomeWorkTips", arguments); return homeWorkTips; }
    function getEnterClass(id) { record("getEnterClass", arguments); return enterAnswer; }
    function getTalkEnterClass(id, status) { record("getTalkEnterClass", arguments); return talkAnswer; }
    function getLookCourse(id) { record("getLookCourse", arguments); }
    function getH5Url(id, status, className, title) { record("getH5Url", arguments); return h5Url; }
    function getPlayBack(id) { record("getPlayBack", arguments); return playBackAnswer; }
    function setQosStartTime(start, end) { record("setQosStartTime", arguments); }
}
