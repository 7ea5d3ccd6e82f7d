import QtQuick 2.15
import QtTest 1.2
import "../../../home/qml"
import "../../../home/qml/LessonRules.js" as Rules

// The lesson screens' rules with a fixed clock (Asia/Shanghai), and the
// schedule, pop-up and list pages on a fake lesson service.
Item {
    id: root
    width: 1000
    height: 700

TestCase {
    id: test
    name: "LessonScreens"
    when: windowShown

    // 2026-12-17 (a Thursday), local time.
    function at(h, m, s, dayOffset) {
        return new Date(2026, 11, 17 + (dayOffset || 0), h, m, s || 0).getTime();
    }

    // A stand-in for the window the pages read.
    QtObject {
        id: host
        property bool isStudentUser: true
        property bool enterClassRoom: true
        property int interNetGrade: 3
        property bool exitRequest: true
        property bool requstStatus: false
        property string userId: "900101"
        property string token: "tok"
        property var massgeTips: QtObject { property string shown: ""; function show(t) { shown = t; } }
        property var progressbar: QtObject { property real minimum: 0; property real maximum: 0; property real current: 0; property bool visible: false }
        property var classView: QtObject {
            property bool visible: false; property string text: ""; property int hides: 0
            function show(t) { text = t; visible = true; } function hideLater() { hides += 1; }
        }
        property var enterClassStatusTipView: QtObject { property string text: ""; function show(t) { text = t; } }
        property var leaves: []
        property int loginChecks: 0
        property string message: ""
        function showMessageBox(t) { message = t; }
        function askLoginStatus() { loginChecks += 1; }
        function askForLeave(lesson, free) { leaves.push([String(lesson.lessonId), free]); }
    }
    Component { id: classViewComponent; Item { width: 400; height: 300
        property alias view: v; property alias tip: t
        LuClassIntoView { id: v }
        LuEnterClassStatusTipView { id: t; classView: v } } }
    Component { id: scheduleComponent; Loader { source: homeQml + "studenthomepage.qml"; width: 900; height: 560 } }
    Component { id: listComponent; Loader { source: homeQml + "studentcoach.qml"; width: 900; height: 560 } }

    function init() { probe.reset(); host.isStudentUser = true; host.enterClassRoom = true; host.leaves = []; }
    function cleanup() { compare(probe.takeWarnings(), []); }

    function test_enteringViewAndStatusTip() {
        var box = createTemporaryObject(classViewComponent, root);
        var view = box.view, tip = box.tip;
        var timer = findChild(view, "classViewTimer");
        view.show("正在进入旁听...");
        compare(timer.interval, 20000);
        verify(timer.running);
        compare(findChild(view, "classViewText").text, "正在进入旁听...");
        view.hideLater();
        compare(timer.interval, 15000);
        view.hideMs = 50;
        view.hideLater();
        tryCompare(view, "visible", false, 2000);
        view.show("正在进入教室...");
        tip.show("");
        compare(findChild(tip, "statusTipText").text, "还未开始上课，暂时无法旁听");
        verify(!view.visible);
        compare(findChild(tip, "statusTipTimer").interval, 3000);
        tip.showMs = 50;
        tip.show("老师还未进入教室");
        tryCompare(tip, "visible", false, 2000);
    }

    function test_entryRules_data() {
        var ten = at(10, 0), eleven = at(11, 0);
        return [
            { tag: "09:30:00, 30 minutes before: disabled", l: { startTime: ten, endTime: eleven, lessonStatus: 0 }, now: at(9, 30, 0), on: false },
            { tag: "09:30:01: enabled", l: { startTime: ten, endTime: eleven, lessonStatus: 0 }, now: at(9, 30, 1), on: true },
            { tag: "during the lesson", l: { startTime: ten, endTime: eleven, lessonStatus: 0 }, now: at(10, 45), on: true },
            { tag: "ended 59 minutes ago", l: { startTime: ten, endTime: eleven, lessonStatus: 0 }, now: at(11, 59), on: true },
            { tag: "ended 61 minutes ago", l: { startTime: ten, endTime: eleven, lessonStatus: 0 }, now: at(12, 1), on: false },
            { tag: "ended 61 minutes ago, afterSecond covers it", l: { startTime: ten, endTime: eleven, lessonStatus: 0, afterSecond: 7200 }, now: at(12, 1), on: true },
            { tag: "afterSecond passed", l: { startTime: ten, endTime: eleven, lessonStatus: 0, afterSecond: 3000 }, now: at(12, 1), on: false },
            { tag: "yesterday's lesson ended 30 minutes ago", l: { startTime: at(23, 0, 0, -1), endTime: at(23, 50, 0, -1), lessonStatus: 0 }, now: at(0, 20), on: true },
            { tag: "whole day today, early", l: { startTime: at(0, 0), endTime: at(23, 59), lessonStatus: 0 }, now: at(0, 1), on: true },
            { tag: "whole day today, late", l: { startTime: at(0, 0), endTime: at(23, 59), lessonStatus: 1 }, now: at(23, 58), on: true },
            { tag: "leave without deduction", l: { startTime: ten, endTime: eleven, lessonStatus: 2 }, now: at(10, 10), on: false },
            { tag: "leave with deduction", l: { startTime: ten, endTime: eleven, lessonStatus: 3 }, now: at(10, 10), on: false },
            { tag: "tomorrow", l: { startTime: at(10, 0, 0, 1), endTime: at(11, 0, 0, 1), lessonStatus: 0 }, now: at(9, 50), on: false },
            { tag: "times that are not numbers", l: { startTime: "soon", endTime: null, lessonStatus: 0 }, now: at(9, 50), on: false }
        ];
    }
    function test_entryRules(data) {
        compare(Rules.canEnter(data.l, data.now, false), data.on);
    }

    function test_listRules_data() {
        var ten = at(10, 0);
        return [
            { tag: "end from lessonSecondCount, ended 59 min ago", item: { startTime: ten, lessonSecondCount: 3600, lessonStatus: 0 }, now: at(11, 59), on: true },
            { tag: "end from lessonSecondCount, 61 min", item: { startTime: ten, lessonSecondCount: 3600, lessonStatus: 0 }, now: at(12, 1), on: false },
            { tag: "demo lesson not finished", item: { startTime: ten, lessonSecondCount: 3600, lessonStatus: 0, subjectName: "演示" }, now: at(20, 0), on: true },
            { tag: "demo lesson finished follows the recording", item: { startTime: ten, lessonSecondCount: 3600, lessonStatus: 1, subjectName: "演示", hasRecord: 0 }, now: at(20, 0), on: false }
        ];
    }
    function test_listRules(data) {
        var page = createTemporaryObject(listComponent, root).item;
        page.now = data.now;
        compare(page.buttonOf(data.item).enabled, data.on);
    }

    function test_button_data() {
        var l = { startTime: at(10, 0), endTime: at(11, 0) };
        return [
            { tag: "finished with a recording", status: 1, record: 1, student: true, text: "查看录播", on: true },
            { tag: "finished without", status: 1, record: 0, student: true, text: "录播生成中", on: false },
            { tag: "student", status: 0, record: 0, student: true, text: "进入教室", on: true },
            { tag: "parent", status: 0, record: 0, student: false, text: "进入旁听", on: true }
        ];
    }
    function test_button(data) {
        var b = Rules.buttonOf({ startTime: at(10, 0), endTime: at(11, 0), lessonStatus: data.status, hasRecord: data.record },
                               at(10, 10), data.student, false);
        compare(b.text, data.text);
        compare(b.enabled, data.on);
    }

    function test_leave_data() {
        return [
            { tag: "24 hours ahead: free", start: at(10, 0, 0, 1), now: at(10, 0), type: "O", status: 0, offered: true, free: true },
            { tag: "just under 24 hours", start: at(10, 0, 0, 1), now: at(10, 0, 1), type: "O", status: 0, offered: true, free: false },
            { tag: "started", start: at(10, 0), now: at(10, 1), type: "O", status: 0, offered: false },
            { tag: "trial lesson", start: at(10, 0, 0, 2), now: at(10, 0), type: "A", status: 0, offered: false },
            { tag: "finished", start: at(10, 0, 0, 2), now: at(10, 0), type: "O", status: 1, offered: false }
        ];
    }
    function test_leave(data) {
        var leave = Rules.leaveOf({ startTime: data.start, lessonType: data.type, lessonStatus: data.status }, data.now, true);
        compare(leave !== null, data.offered);
        if (data.offered)
            compare(leave.free, data.free);
    }

    function schedule() {
        function lesson(day, id, h1, m1, h2, m2, extra) {
            var l = { dateId: day, lessonId: id, teacherName: "王老师", subject: "数学", lessonStatus: 0, lessonType: "O",
                      startTime: new Date(2026, 11, 14 + day, h1, m1).getTime(), endTime: new Date(2026, 11, 14 + day, h2, m2).getTime() };
            for (var k in extra) l[k] = extra[k];
            return l;
        }
        return {
            dateOfWeek: ["2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17", "2026-12-18", "2026-12-19", "2026-12-20"],
            timeRule: { morning: "06:00-12:00", afternoon: "12:00-18:00", night: "18:00-22:00" },
            lessonSchedules: [
                lesson(3, 1, 10, 0, 11, 0),
                lesson(3, 2, 8, 0, 9, 0),
                lesson(3, 2, 8, 0, 9, 0),                                     // duplicate
                lesson(3, 3, 9, 0, 9, 30), lesson(3, 4, 9, 30, 10, 0), lesson(3, 5, 11, 0, 11, 30),
                lesson(3, 6, 11, 30, 11, 50),                                 // fifth in the cell
                lesson(0, 7, 0, 0, 23, 59, { lessonType: "L" }),              // whole day, live
                lesson(1, 8, 14, 0, 15, 0), lesson(1, 8, 16, 0, 17, 0),
                lesson(1, 8, 14, 0, 15, 0, { lessonType: "V" }),              // leave of the earliest 8
                lesson(2, 9, 19, 0, 20, 0, { lessonStatus: 1 }),
                lesson(2, 10, 22, 30, 23, 0),                                 // after the night: not shown
                lesson(2, 11, 12, 0, 13, 0, { subject: undefined, SUBJECT: "英语" })
            ]
        };
    }

    function test_weekGrid() {
        var grid = Rules.weekGrid(schedule());
        var today = grid[0][3].map(function(l) { return l.lessonId; });
        compare(today, [2, 3, 4, 1]);
        compare(grid[0][0].length, 1);
        compare(Rules.entryText(grid[0][0][0]), "直播课");
        compare(grid[1][1].map(function(l) { return Rules.entryText(l); }), ["王老师 数学 16:00-17:00"]);
        compare(grid[2][2].length, 1);
        compare(grid[2][2][0].lessonId, 9);
        compare(Rules.entryText(grid[1][2][0]), "王老师 英语 12:00-13:00");
        compare(Rules.entryText({ lessonType: "V" }), "请假");
        // Bad input shows nothing and throws nothing.
        var bad = Rules.weekGrid({ timeRule: { morning: "0600" }, lessonSchedules: [null, 5, { dateId: "x" },
                                  { dateId: 1, startTime: "a", endTime: "b" }, { dateId: 2, startTime: at(9, 0), endTime: at(10, 0) }] });
        compare(bad[0][2].length, 0);
        compare(Rules.weekGrid({ lessonSchedules: "none" })[0][0].length, 0);
    }

    function test_schedulePage() {
        var page = createTemporaryObject(scheduleComponent, root).item;
        page.clock = function() { return at(10, 0); };
        page.host = host;
        page.showToday();
        compare(probe.take().slice(-1), ["getStudentLessonInfo 2026-12-17"]);
        page.entry.service.studentLessonInfoChanged({ result: "success", data: schedule() });
        compare(page.dates[3], "2026-12-17");
        verify(findChild(page, "dayHead3").today);
        compare(findChild(page, "cell_0_3").entries.length, 4);
        tryVerify(function() { return findChild(page, "entry_0_3_0") !== null; });
        waitForRendering(page);
        compare(findChild(page, "entry_0_3_0").text, "王老师 数学 08:00-09:00");
        // The arrows move seven days from the week's last date.
        mouseClick(findChild(page, "nextWeek"));
        compare(probe.take(), ["getStudentLessonInfo 2026-12-27"]);
        page.entry.service.studentLessonInfoChanged({ result: "success", data: schedule() });
        mouseClick(findChild(page, "previousWeek"));
        compare(probe.take(), ["getStudentLessonInfo 2026-12-13"]);
        // No "data": the network view, whose refresh repeats the query.
        page.entry.service.studentLessonInfoChanged({ result: "fail" });
        verify(findChild(page, "networkErrorView").visible);
        compare(findChild(page, "cell_0_3").entries.length, 0);
        mouseClick(findChild(page, "networkRefresh"));
        compare(probe.take(), ["getStudentLessonInfo 2026-12-13"]);
        page.entry.service.requestTimerOut();
        verify(findChild(page, "networkErrorView").visible);
        // A live lesson opens its page; others the pop-up.
        page.openLesson({ lessonType: "L" });
        compare(probe.urls, ["https://web.test/mylive"]);
        page.entry.service.studentLessonInfoChanged({ data: { lessonSchedules: [{ dateId: 1 }], timeRule: "x", dateOfWeek: 3 } });
    }

    function test_popupHandsTheRoleAndEnters() {
        var page = createTemporaryObject(scheduleComponent, root).item;
        // At its creation the pop-up hands the window's role to its service.
        page.host = host;
        verify(probe.take().indexOf("setUserType true") >= 0);
        var popup = page.lessonInfo;
        popup.clock = function() { return at(9, 45); };
        popup.open({ lessonId: 4175511, startTime: at(10, 0), endTime: at(11, 0), lessonStatus: 0, lessonType: "O",
                     teacherName: "王老师", subject: "数学", grade: "初二", hasCourseware: 1, hasRecord: 0 });
        waitForRendering(page);
        compare(findChild(popup, "lessonEnterButton").text, "进入教室");
        verify(findChild(popup, "lessonEnterButton").enabled);
        verify(findChild(popup, "lessonLeaveButton").visible);
        mouseClick(findChild(popup, "lessonEnterButton"));
        compare(popup.entry.service.lessonType, "O");
        compare(popup.entry.service.lessonPlanStartTime, "2026-12-17 10:00");
        compare(popup.entry.service.lessonPlanEndTime, "2026-12-17 11:00");
        compare(probe.take(), ["getEnterClass 4175511 3"]);
        compare(host.classView.text, "正在进入教室...");
        // A parent: the role reaches the service at once.
        host.isStudentUser = false;
        compare(probe.take(), ["setUserType false", "setUserType false"]);
        popup.open({ lessonId: 4175511, startTime: at(10, 0), endTime: at(11, 0), lessonStatus: 0, lessonType: "O", hasRecord: 1 });
        compare(findChild(popup, "lessonEnterButton").text, "进入旁听");
        mouseClick(findChild(popup, "lessonCoursewareButton"));
        compare(probe.take(), []);
        popup.lesson = { lessonId: 5, startTime: at(10, 0), endTime: at(11, 0), lessonStatus: 0, hasCourseware: 1, hasRecord: 1 };
        popup.visible = true;
        mouseClick(findChild(popup, "lessonCoursewareButton"));
        compare(probe.take(), ["getLookCourse " + JSON.stringify({ lessonId: "5", startTime: String(at(10, 0)), lessonStatus: 1 })]);
        // A finished lesson with a recording: the replay.
        popup.open({ lessonId: 6, startTime: at(8, 0), endTime: at(9, 0), lessonStatus: 1, hasRecord: 1, subject: "数学", teacherName: "王老师" });
        mouseClick(findChild(popup, "lessonEnterButton"));
        compare(probe.take(), ["getRepeatPlayer " + JSON.stringify({ lessonId: "6", startTime: "2026-12-17", subject: "数学", name: "王老师" })]);
        // Leave: an unfinished order lesson still ahead.
        popup.clock = function() { return at(10, 0, 0, -2); };
        popup.open({ lessonId: 7, startTime: at(10, 0), endTime: at(11, 0), lessonStatus: 0, lessonType: "O" });
        verify(findChild(popup, "lessonLeaveButton").visible);
        mouseClick(findChild(popup, "lessonLeaveButton"));
        compare(host.leaves, [["7", true]]);
    }

    function test_serviceSignalsDriveTheWindow() {
        var page = createTemporaryObject(scheduleComponent, root).item;
        page.host = host;
        var service = page.lessonInfo.entry.service;
        service.sigRepeatPlayer();
        compare(host.massgeTips.shown, "录播暂未生成，请在课程结束半小时后进行查看!");
        service.sigMessageBoxInfo("错误");
        compare(host.message, "错误");
        service.showEnterRoomStatusTips("老师还未进入教室");
        compare(host.enterClassStatusTipView.text, "老师还未进入教室");
        service.hideEnterClassRoomItem();
        compare(host.classView.hides, 1);
        service.setDownValue(0, 200);
        service.downloadChanged(50);
        compare(host.progressbar.current, 50);
        compare(host.progressbar.maximum, 200);
        host.enterClassRoom = false;
        service.lessonlistRenewSignal();
        verify(host.enterClassRoom);
        compare(host.loginChecks, 1);
    }

    function test_filters_data() {
        return [
            { tag: "旷课课程", status: "旷课课程", subject: "全部科目", qs: "4", qsub: "-1" },
            { tag: "请假课程", status: "请假课程", subject: "数学", qs: "2", qsub: "2" },
            { tag: "全部课程, 科学", status: "全部课程", subject: "科学", qs: "", qsub: "16" },
            { tag: "已完成课程, 生物", status: "已完成课程", subject: "生物", qs: "1", qsub: "9" }
        ];
    }
    function test_filters(data) {
        compare(Rules.filterValue(Rules.statusFilters, data.status), data.qs);
        compare(Rules.filterValue(Rules.subjectFilters, data.subject), data.qsub);
    }

    function lastQuery() {
        var calls = probe.take();
        var last = calls[calls.length - 1];
        return JSON.parse(last.substring("getStudentLessonListInfo ".length));
    }

    function test_listQueries() {
        var page = createTemporaryObject(listComponent, root).item;
        page.clock = function() { return at(10, 0); };
        page.host = host;
        page.setQuery("-1", "2026/12/17", 1);
        page.refresh();
        var q = lastQuery();
        compare(q.queryPeriod, "TODAY");
        compare(q.queryStartDate, "2026/12/17");
        compare(q.pageSize, 10);
        compare(q.pageIndex, 1);
        compare(q.querySubject, "-1");
        compare(q.queryStatus, "");
        page.entry.service.studentLesonListInfoChanged({ total: 31, items: [] });
        compare(page.pages, 4);
        verify(page.goToPage(3));
        q = lastQuery();
        compare(q.queryPeriod, "ALL");
        compare(q.pageIndex, 3);
        page.setStatus("旷课课程");
        q = lastQuery();
        compare(q.queryStatus, "4");
        compare(q.pageIndex, 1);
        page.setSubject("科学");
        compare(lastQuery().querySubject, "16");
        verify(!page.setRange("2026/12/20", "2026/12/10"));
        compare(probe.take(), []);
        verify(page.setRange("2026/12/10", "2026/12/20"));
        q = lastQuery();
        compare([q.queryStartDate, q.queryEndDate, q.pageIndex], ["2026/12/10", "2026/12/20", 1]);
        page.search("");
        compare(lastQuery().queryStartDate, "2026/12/17");
        // No "data", and the time-out: the network view; "刷新" repeats the last query.
        page.entry.service.studentLesonListInfoChanged({});
        verify(findChild(page, "networkErrorView").visible);
        page.entry.service.requestTimerOut();
        mouseClick(findChild(page, "networkRefresh"));
        compare(lastQuery().queryStartDate, "2026/12/17");
        page.entry.service.studentLesonListInfoChanged({ items: "none", total: "x" });
        compare(page.rows.count, 0);
    }

    // The calendar: month cells from Sunday, and a picked day in the page's form.
    function test_calendar() {
        var page = createTemporaryObject(scheduleComponent, root).item;
        page.clock = function() { return at(10, 0); };
        page.host = host;
        page.showToday();
        probe.take();
        var calendar = findChild(page, "weekCalendar");
        mouseClick(findChild(page, "calendarButton"));
        tryCompare(calendar, "opened", true);
        compare(findChild(calendar.contentItem, "monthTitle").text, "2026年12月");
        // December 2026 starts on a Tuesday: two blanks, 31 days, filled to five weeks.
        compare(calendar.cells.slice(0, 3), [0, 0, 1]);
        compare(calendar.cells.length, 35);
        verify(findChild(calendar.contentItem, "day17").picked);
        // Clicked once the grid has placed its cells.
        tryVerify(function() { return findChild(calendar.contentItem, "day5").x > 0; });
        mouseClick(findChild(calendar.contentItem, "day5"));
        verify(!calendar.opened);
        compare(probe.take(), ["getStudentLessonInfo 2026-12-05"]);
        calendar.openOn(page.currentDate);
        verify(findChild(calendar.contentItem, "day5").picked);
        mouseClick(findChild(calendar.contentItem, "nextMonth"));
        compare(findChild(calendar.contentItem, "monthTitle").text, "2027年1月");
        calendar.pick(5);
        compare(probe.take(), ["getStudentLessonInfo 2027-01-05"]);
        // February of a leap year; a year back from January.
        compare(calendar.monthCells(2028, 1).filter(function(d) { return d > 0; }).length, 29);
        calendar.month = 0;
        calendar.shiftMonth(-1);
        compare([calendar.year, calendar.month], [2026, 11]);

        // The list: a start and an end picked ask the range; an end before the start is refused.
        var list = createTemporaryObject(listComponent, root).item;
        list.clock = function() { return at(10, 0); };
        list.host = host;
        probe.take();
        var from = findChild(list, "fromCalendar"), to = findChild(list, "toCalendar");
        from.openOn("2026/12/17");
        from.pick(10);
        compare(findChild(list, "fromDate").text, "2026/12/10");
        compare(probe.take(), []);
        to.openOn("", at(10, 0));
        compare(to.month, 11);
        to.pick(20);
        var q = lastQuery();
        compare([q.queryStartDate, q.queryEndDate, q.pageIndex], ["2026/12/10", "2026/12/20", 1]);
        to.openOn("2026/12/20");
        to.pick(3);
        compare(probe.take(), []);
        compare(findChild(list, "listMessage").text, "结束时间不能早于开始时间");
    }

    function test_rowTexts_data() {
        var now = at(10, 0);
        return [
            { tag: "absent", item: { lessonStatus: 4, courseHours: 2, startTime: at(8, 0) }, texts: ["旷课", "扣除2课时"] },
            { tag: "leave with deduction", item: { lessonStatus: 3, courseHours: 1, startTime: at(8, 0) }, texts: ["请假", "扣除1课时"] },
            { tag: "leave without", item: { lessonStatus: 2, courseHours: 1, startTime: at(8, 0) }, texts: ["请假", "扣除0课时"] },
            { tag: "finished", item: { lessonStatus: 1, startTime: at(8, 0) }, texts: ["此课程", "已完成"] },
            { tag: "past, not finished", item: { lessonStatus: 0, startTime: at(8, 0) }, texts: ["请在授课完成", "后结束课程"] },
            { tag: "countdown", item: { lessonStatus: 0, startTime: at(12, 3, 4) }, texts: ["距上课时间", "02时03分04秒"] },
            { tag: "days", item: { lessonStatus: 0, startTime: at(10, 0, 0, 3) }, texts: ["距上课时间", "3天"] },
            { tag: "no start", item: { lessonStatus: 0, startTime: "x" }, texts: ["", ""] }
        ];
    }
    function test_rowTexts(data) {
        compare(Rules.rowTexts(data.item, at(10, 0)), data.texts);
    }

    function test_listRows() {
        var page = createTemporaryObject(listComponent, root).item;
        var now = at(10, 0);
        page.clock = function() { return now; };
        page.host = host;
        probe.take();
        page.entry.service.studentLesonListInfoChanged({ total: 2, items: [
            { lessonId: 81, lessonStatus: 0, startTime: at(10, 0, 5), lessonSecondCount: 3600, lessonType: 10, isShare: 0, hasDoc: 1 },
            { lessonId: 82, lessonStatus: 1, startTime: at(8, 0), lessonSecondCount: 3600, lessonType: 0, hasRecord: 1 },
            null, { lessonId: 83 } ] });
        compare(probe.take(), ["getLessonComment 81", "getLessonComment 82", "getLessonComment 83"]);
        compare(page.rows.count, 3);
        tryVerify(function() { return findChild(page, "lessonRow0") !== null; });
        waitForRendering(page);
        var row = findChild(page, "lessonRow0");
        verify(findChild(page, "countdownTimer").running);
        compare(findChild(row, "statusSecond").text, "00时00分05秒");
        // The countdown ticks every second.
        now = at(10, 0, 1);
        tryCompare(findChild(row, "statusSecond"), "text", "00时00分04秒", 2500);
        // Leave of a selected order lesson within a day: not free.
        mouseClick(row, 5, 5);
        verify(findChild(row, "rowLeave").visible);
        mouseClick(findChild(row, "rowLeave"));
        compare(host.leaves, [["81", false]]);
        // Reports: "课堂报告", or the trial report when listenFlag is 1.
        var finished = findChild(page, "lessonRow1");
        compare(findChild(finished, "rowReport").text, "课堂报告");
        mouseClick(findChild(finished, "rowReport"));
        page.openReport({ lessonId: 82 }, 1);
        compare(page.reportText({}, 1), "试听课报告");
        compare(probe.urls, ["https://web.test/classroomreport?lessonId=82",
                             "https://web.test/freeTrialResult?classId=82&report=1"]);
        // Replay of a finished row.
        mouseClick(findChild(finished, "rowEnter"));
        verify(probe.take()[0].indexOf("getRepeatPlayer") === 0);
    }
}
}
