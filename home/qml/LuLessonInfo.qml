import QtQuick 2.15
import "Configuration.js" as Cfg
import "LessonRules.js" as Rules

// The pop-up of one lesson of the week: its times, teacher and subject, the
// enter or replay button by the entry rules, courseware and leave.
LuDialogFrame {
    id: info
    objectName: "lessonInfo"
    title: "课程详情"
    cardWidth: 420
    cardHeight: 330
    property var host: null
    property var lesson: ({})
    property var clock: function() { return Date.now(); }
    property var now: clock()
    readonly property var button: Rules.buttonOf(lesson, now, entry.studentRole, false)
    readonly property var leave: button.enter ? Rules.leaveOf(lesson, now, entry.studentRole) : null
    readonly property alias entry: entry
    signal leaveRequested(var lesson, bool free)

    function open(record) {
        lesson = record || {};
        now = clock();
        visible = true;
    }
    function text(value) { return value === undefined || value === null ? "" : String(value); }
    function press() {
        if (!button.enabled)
            return;
        var status = Number(lesson.lessonStatus);
        if (status === 0) {
            entry.enter(lesson);
        } else {
            entry.replay({ lessonId: text(lesson.lessonId), startTime: Rules.dateText(Number(lesson.startTime)),
                           subject: text(lesson.subject !== undefined ? lesson.subject : lesson.SUBJECT),
                           name: text(lesson.teacherName) });
        }
        visible = false;
    }
    function lookCourse() {
        entry.courseware({ lessonId: text(lesson.lessonId), startTime: text(lesson.startTime),
                           lessonStatus: Number(lesson.hasRecord) === 1 ? 1 : 0 });
    }
    onCloseClicked: visible = false

    LuLessonEntry { id: entry; host: info.host }

    Column {
        anchors.fill: parent
        spacing: 8
        Text {
            objectName: "lessonTime"
            text: "课程时间: " + (isNaN(Number(lesson.startTime)) ? "" : Rules.dateText(Number(lesson.startTime)) + " "
                  + Rules.hhmm(Number(lesson.startTime)) + "-" + Rules.hhmm(Number(lesson.endTime)))
            color: Cfg.textColor
            font.family: Cfg.fontFamily
        }
        Text { objectName: "lessonTeacher"; text: "老师: " + info.text(lesson.teacherName); color: Cfg.textColor; font.family: Cfg.fontFamily }
        Text {
            objectName: "lessonSubject"
            text: "科目: " + info.text(lesson.subject !== undefined ? lesson.subject : lesson.SUBJECT)
            color: Cfg.textColor
            font.family: Cfg.fontFamily
        }
        Text { objectName: "lessonGrade"; text: "学段: " + info.text(lesson.grade); color: Cfg.textColor; font.family: Cfg.fontFamily }
        Text { objectName: "lessonNumber"; text: "课程编号: " + info.text(lesson.lessonId); color: Cfg.textColor; font.family: Cfg.fontFamily }
        Row {
            spacing: 12
            LuButton {
                objectName: "lessonEnterButton"
                text: info.button.text
                enabled: info.button.enabled
                onClicked: info.press()
            }
            LuButton {
                objectName: "lessonCoursewareButton"
                text: "查看课件"
                color: "#4a90e2"
                enabled: Number(info.lesson.hasCourseware) === 1
                onClicked: info.lookCourse()
            }
            LuButton {
                objectName: "lessonLeaveButton"
                text: "请假"
                color: "#b0b6c0"
                visible: info.leave !== null
                onClicked: {
                    info.visible = false;
                    info.leaveRequested(info.lesson, info.leave.free);
                }
            }
        }
    }
}
