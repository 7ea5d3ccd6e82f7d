import QtQuick 2.15
import LuLessonManagerAdapter 1.0
import "LessonRules.js" as Rules

// A page's own lesson service with what every lesson page does with it: the
// role handed to the service at creation and on every change, entering a
// lesson, replays and courseware, and the window's views driven by its signals.
Item {
    id: entry
    property var host: null
    readonly property alias service: lessonMgr
    readonly property bool studentRole: host ? host.isStudentUser : true

    signal schedule(var lessonInfo)
    signal lessonList(var lessonInfo)
    signal timedOut()
    signal loaded()
    signal renewed()

    function handRole() {
        lessonMgr.isStuUser = studentRole;
        lessonMgr.setUserType(studentRole);
    }
    onStudentRoleChanged: handRole()
    Component.onCompleted: handRole()

    function enter(lesson, endMs) {
        if (host && !host.enterClassRoom)
            return;
        var end = endMs === undefined ? Number(lesson.endTime) : endMs;
        if (host && host.classView)
            host.classView.show(studentRole ? "正在进入教室..." : "正在进入旁听...");
        lessonMgr.lessonType = lesson.lessonType === undefined ? "" : String(lesson.lessonType);
        lessonMgr.lessonPlanStartTime = Rules.dateTimeText(Number(lesson.startTime));
        lessonMgr.lessonPlanEndTime = Rules.dateTimeText(end);
        lessonMgr.getEnterClass(String(lesson.lessonId), host ? host.interNetGrade : 3);
    }
    function replay(info) {
        if (host && host.progressbar) {
            host.progressbar.current = 0;
            host.progressbar.maximum = 100;
        }
        lessonMgr.getRepeatPlayer(info);
    }
    function courseware(info) { lessonMgr.getLookCourse(info); }

    LuLessonManagerAdapter {
        id: lessonMgr
        onStudentLessonInfoChanged: entry.schedule(lessonInfo)
        onStudentLesonListInfoChanged: entry.lessonList(lessonInfo)
        onRequestTimerOut: {
            if (entry.host) entry.host.enterClassRoom = true;
            entry.timedOut();
        }
        onLodingFinished: entry.loaded()
        onSigMessageBoxInfo: if (entry.host) entry.host.showMessageBox(strMsg)
        onSetDownValue: if (entry.host && entry.host.progressbar) {
            entry.host.progressbar.minimum = min;
            entry.host.progressbar.maximum = max;
            entry.host.progressbar.visible = true;
        }
        onDownloadChanged: if (entry.host && entry.host.progressbar) {
            entry.host.progressbar.current = currentValue;
            entry.host.progressbar.visible = true;
        }
        onDownloadFinished: if (entry.host && entry.host.progressbar) entry.host.progressbar.visible = false
        onShowEnterRoomStatusTips: if (entry.host) {
            entry.host.enterClassRoom = true;
            if (entry.host.enterClassStatusTipView) entry.host.enterClassStatusTipView.show(statusText);
        }
        onLessonlistRenewSignal: {
            if (entry.host) {
                entry.host.enterClassRoom = true;
                if (entry.host.classView) entry.host.classView.visible = false;
                entry.host.askLoginStatus();
            }
            entry.renewed();
        }
        onHideEnterClassRoomItem: if (entry.host && entry.host.classView) entry.host.classView.hideLater()
        onSigRepeatPlayer: if (entry.host && entry.host.massgeTips)
            entry.host.massgeTips.show("录播暂未生成，请在课程结束半小时后进行查看!")
    }
}
