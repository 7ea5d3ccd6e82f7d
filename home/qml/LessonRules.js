.pragma library

// The rules of the lesson screens: when a lesson can be entered, where it
// sits in the week, what a row says. Every function takes "now" (ms since
// the epoch) from its caller, so that the pages' clock can be injected.

var kDayMs = 86400000;

function pad(n) { return n < 10 ? "0" + n : "" + n; }

function toNumber(value) {
    var n = Number(value);
    return isFinite(n) ? n : NaN;
}

function secondsOfDay(ms) {
    var d = new Date(ms);
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds();
}

function sameDay(a, b) {
    var x = new Date(a), y = new Date(b);
    return x.getFullYear() === y.getFullYear() && x.getMonth() === y.getMonth() && x.getDate() === y.getDate();
}

function hhmm(ms) {
    var d = new Date(ms);
    return pad(d.getHours()) + ":" + pad(d.getMinutes());
}

function dateText(ms) {
    var d = new Date(ms);
    return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate());
}

function dateTimeText(ms) {
    return dateText(ms) + " " + hhmm(ms);
}

function isWholeDay(startMs, endMs) {
    return hhmm(startMs) === "00:00" && hhmm(endMs) === "23:59";
}

// lesson: { startTime, endTime (ms), lessonStatus, afterSecond, subject };
// list: true for a row of the all-lessons list (its "演示" rule).
function canEnter(lesson, nowMs, list) {
    var start = toNumber(lesson.startTime), end = toNumber(lesson.endTime);
    var status = toNumber(lesson.lessonStatus);
    if (isNaN(start) || isNaN(end))
        return false;
    if (status === 2 || status === 3)
        return false;
    var today = sameDay(start, nowMs);
    if (today && isWholeDay(start, end))
        return true;
    if (list && lesson.subject === "演示" && status !== 1)
        return true;
    var s = secondsOfDay(start), e = secondsOfDay(end), c = secondsOfDay(nowMs);
    if (today && c - s <= 1800)
        return c - s > -1800;
    var after = toNumber(lesson.afterSecond);
    if (lesson.afterSecond !== undefined && lesson.afterSecond !== null && !isNaN(after)
            && status === 0 && nowMs > end && nowMs <= end + after * 1000)
        return true;
    if (today && e + 3600 - c >= 0 && e + 3600 - c <= 3600)
        return true;
    if (status === 0 && nowMs >= start && nowMs <= end)
        return true;
    if (today && s <= c && c <= e)
        return true;
    if (status === 0 && nowMs > end && nowMs - end < 3600000)
        return true;
    return false;
}

// The pop-up's button: its text and whether it can be pressed.
function buttonOf(lesson, nowMs, isStudent, list) {
    if (toNumber(lesson.lessonStatus) === 1) {
        var recorded = toNumber(lesson.hasRecord) === 1;
        return { text: recorded ? "查看录播" : "录播生成中", enabled: recorded, enter: false };
    }
    return { text: isStudent ? "进入教室" : "进入旁听", enabled: canEnter(lesson, nowMs, list), enter: true };
}

// "请假" of the pop-up: null when not offered, else { free }.
function leaveOf(lesson, nowMs, isStudent) {
    var start = toNumber(lesson.startTime);
    if (toNumber(lesson.lessonStatus) !== 0 || lesson.lessonType !== "O" || isNaN(start) || start <= nowMs)
        return null;
    return { free: start - nowMs >= kDayMs };
}

function minutesOf(text) {
    var parts = String(text).split(":");
    if (parts.length !== 2)
        return NaN;
    return toNumber(parts[0]) * 60 + toNumber(parts[1]);
}

// timeRule: { morning, afternoon, night: "hh:mm-hh:mm" }; the row 0, 1 or
// 2 of a lesson, -1 when it is not shown.
function rowOf(lesson, timeRule) {
    var start = toNumber(lesson.startTime), end = toNumber(lesson.endTime);
    if (isNaN(start) || isNaN(end))
        return -1;
    if (isWholeDay(start, end))
        return 0;
    var begin = minutesOf(hhmm(start));
    var names = ["morning", "afternoon", "night"];
    for (var i = 0; i < names.length; ++i) {
        var rule = timeRule ? timeRule[names[i]] : undefined;
        if (typeof rule !== "string" || rule.indexOf("-") < 0)
            continue;
        var rowEnd = minutesOf(rule.split("-")[1]);
        if (!isNaN(rowEnd) && rowEnd > begin)
            return i;
    }
    return -1;
}

function isLeave(lesson) {
    return lesson.lessonType === "V" || lesson.relateType === "V";
}

// A day cell: sorted by start, duplicates dropped, each leave entry takes
// away the earliest entry of its lesson, at most four.
function cellEntries(lessons) {
    var sorted = lessons.slice().sort(function(a, b) { return toNumber(a.startTime) - toNumber(b.startTime); });
    var unique = [];
    var seen = {};
    for (var i = 0; i < sorted.length; ++i) {
        var l = sorted[i];
        var key = l.lessonId + "|" + l.startTime + "|" + l.endTime + "|" + isLeave(l);
        if (seen[key])
            continue;
        seen[key] = true;
        unique.push(l);
    }
    var shown = unique.filter(function(l) { return !isLeave(l); });
    unique.filter(isLeave).forEach(function(leave) {
        for (var j = 0; j < shown.length; ++j) {
            if (String(shown[j].lessonId) === String(leave.lessonId)) {
                shown.splice(j, 1);
                break;
            }
        }
    });
    return shown.slice(0, 4);
}

function entryText(lesson) {
    if (lesson.lessonType === "L")
        return "直播课";
    if (isLeave(lesson))
        return "请假";
    var subject = lesson.subject !== undefined ? lesson.subject : lesson.SUBJECT;
    var start = toNumber(lesson.startTime), end = toNumber(lesson.endTime);
    var times = isNaN(start) || isNaN(end) ? "" : " " + hhmm(start) + "-" + hhmm(end);
    return (lesson.teacherName || "") + " " + (subject || "") + times;
}

// The schedule answer as 3 rows x 7 days of entries.
function weekGrid(data) {
    var grid = [[], [], []];
    for (var r = 0; r < 3; ++r)
        for (var d = 0; d < 7; ++d)
            grid[r].push([]);
    var lessons = data && Array.isArray(data.lessonSchedules) ? data.lessonSchedules : [];
    var rule = data ? data.timeRule : undefined;
    var cells = [[], [], []];
    for (r = 0; r < 3; ++r)
        for (d = 0; d < 7; ++d)
            cells[r].push([]);
    lessons.forEach(function(l) {
        if (!l || typeof l !== "object")
            return;
        var day = toNumber(l.dateId);
        if (isNaN(day) || day < 0 || day > 6)
            return;
        // A leave entry reaches its lesson's row.
        var row = rowOf(l, rule);
        if (row >= 0)
            cells[row][day].push(l);
    });
    for (r = 0; r < 3; ++r)
        for (d = 0; d < 7; ++d)
            grid[r][d] = cellEntries(cells[r][d]);
    return grid;
}

// The all-lessons filters.
var statusFilters = [["全部课程", ""], ["预排课程", "0"], ["旷课课程", "4"], ["请假课程", "2"], ["已完成课程", "1"]];
var subjectFilters = [["全部科目", "-1"], ["语文", "1"], ["数学", "2"], ["英语", "3"], ["政治", "4"], ["历史", "5"],
                      ["地理", "6"], ["物理", "7"], ["化学", "8"], ["生物", "9"], ["科学", "16"]];

function filterValue(table, name) {
    for (var i = 0; i < table.length; ++i)
        if (table[i][0] === name)
            return table[i][1];
    return table[0][1];
}

function pageCount(total) {
    var n = toNumber(total);
    return isNaN(n) || n <= 0 ? 0 : Math.ceil(n / 10);
}

// The two status lines of a list row.
function rowTexts(item, nowMs) {
    var status = toNumber(item.lessonStatus);
    var hours = item.courseHours === undefined || item.courseHours === null ? "" : item.courseHours;
    if (status === 4)
        return ["旷课", "扣除" + hours + "课时"];
    if (status === 3)
        return ["请假", "扣除" + hours + "课时"];
    if (status === 2)
        return ["请假", "扣除0课时"];
    var start = toNumber(item.startTime);
    if (isNaN(start))
        return ["", ""];
    var left = Math.floor((start - nowMs) / 1000);
    if (left <= 0)
        return status === 1 ? ["此课程", "已完成"] : ["请在授课完成", "后结束课程"];
    if (left < 86400) {
        var h = Math.floor(left / 3600), m = Math.floor(left % 3600 / 60), s = left % 60;
        return ["距上课时间", pad(h) + "时" + pad(m) + "分" + pad(s) + "秒"];
    }
    return ["距上课时间", Math.floor(left / 86400) + "天"];
}

// The list's report page of a lesson.
function reportUrl(base, lessonId, listenFlag) {
    var url = base + lessonId;
    if (listenFlag === 1)
        url = url.replace("classroomreport?lessonId", "freeTrialResult?classId") + "&report=1";
    return url;
}
