.pragma library

// The rules of the small-group pages, kept apart from the views so that
// the screens and their tests read the same table.

// handleStatus -> the row button's text, whether it is enabled, what a click does.
var actions = {
    1: { text: "进入教室", enabled: true, click: "enter" },
    2: { text: "录播生成中", enabled: false, click: "" },
    3: { text: "查看录播", enabled: true, click: "recordings" },
    4: { text: "待开课", enabled: false, click: "" },
    5: { text: "已结课", enabled: false, click: "" },
    10: { text: "待考试", enabled: false, click: "" },
    11: { text: "未考试", enabled: false, click: "" },
    12: { text: "去考试", enabled: true, click: "exam" },
    13: { text: "已考试", enabled: false, click: "" },
    20: { text: "开始作答", enabled: true, click: "homework" },
    21: { text: "已作答", enabled: false, click: "" },
    22: { text: "待布置", enabled: false, click: "" },
    23: { text: "未作答", enabled: false, click: "" }
};

function action(handleStatus) {
    var a = actions[handleStatus];
    return a ? a : { text: "", enabled: false, click: "" };
}

// Status 4 also shows "查看课件", enabled when the row has courseware.
function showsCourseware(handleStatus) {
    return handleStatus === 4;
}

var parentTip = "暂不为家长开放此功能哦~~";
var parentTipMs = 3000;

var weekDays = ["周日", "周一", "周二", "周三", "周四", "周五", "周六"];

function two(n) {
    return n < 10 ? "0" + n : "" + n;
}

// "2020年4月28日  周二 10:00-11:00" from two times in milliseconds.
function rowDate(startMs, endMs) {
    var s = new Date(Number(startMs));
    var e = new Date(Number(endMs));
    if (isNaN(s.getTime()) || isNaN(e.getTime()))
        return "";
    return s.getFullYear() + "年" + (s.getMonth() + 1) + "月" + s.getDate() + "日  " + weekDays[s.getDay()] + " "
            + two(s.getHours()) + ":" + two(s.getMinutes()) + "-" + two(e.getHours()) + ":" + two(e.getMinutes());
}

// "2020-04-28" from a time in milliseconds; a value that is no time stays as it is.
function dayText(ms) {
    var d = new Date(Number(ms));
    if (ms === undefined || ms === null || ms === "" || isNaN(d.getTime()))
        return ms === undefined || ms === null ? "" : String(ms);
    return d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate());
}

// The notice of the home tab: its text and link by the tips' handleStatus.
function notice(handleStatus) {
    if (handleStatus === 1)
        return { text: "最近的课程快要开始上课了，立即", link: "进入教室 ->" };
    if (handleStatus === 20)
        return { text: "有作业等待作答哦，立即", link: "做答" };
    return { text: "考试快要开始了，立即", link: "去考试" };
}

// What the tab bar does for a new address of the web view.
function tabState(address, homeTabActive) {
    var a = String(address).replace(/\s/g, "");
    var showTab = a.indexOf("isShowTab=1") >= 0;
    return {
        showTabs: showTab,
        showBack: !showTab,
        disableBack: !showTab && a.indexOf("disableBack=1") >= 0,
        toOrderTab: showTab && homeTabActive && a.indexOf("orderList") >= 0
    };
}

// The shop page address with the user's tail.
function shopUrl(base, token, userId, nickName, mobileNo, headPicture, userName) {
    return base + token + "&sp_userId=" + userId + "&sp_nickName=" + nickName + "&sp_mobileNo=" + mobileNo
            + "&sp_headPicture=" + headPicture + "&sp_userName=" + userName;
}

// "scheme://host[:port]" of an address, "" when it has none.
function originOf(address) {
    var m = /^([a-zA-Z][a-zA-Z0-9+.-]*):\/\/([^\/?#]*)/.exec(String(address));
    if (!m)
        return "";
    var host = m[2].replace(/^[^@]*@/, "").toLowerCase();
    var scheme = m[1].toLowerCase();
    if ((scheme === "http" && /:80$/.test(host)) || (scheme === "https" && /:443$/.test(host)))
        host = host.replace(/:\d+$/, "");
    return scheme + "://" + host;
}

// Camera, microphone and full screen, and only for the page the platform named.
function grants(allowedAddress, requestingOrigin, feature) {
    var allowed = originOf(allowedAddress);
    if (allowed === "" || originOf(requestingOrigin) !== allowed)
        return false;
    return feature === "camera" || feature === "microphone" || feature === "cameraAndMicrophone"
            || feature === "fullScreen";
}

// The class card of one entry of the user's classes.
function classCard(entry) {
    var teachers = entry.teachers || [];
    var t = teachers.length > 0 ? teachers[0] : {};
    return {
        classId: entry.classId, name: entry.name || "", bigCoverUrl: entry.bigCoverUrl || "",
        categoryName: entry.categoryName || "", startTime: entry.startTime, endTime: entry.endTime,
        teacherName: t.name || "", teacherHead: t.headUrl || ""
    };
}

// Timetable rows: "tops" first (highlighted), then "list".
function rows(answer) {
    var data = (answer && answer.data) || {};
    var out = [];
    var add = function (list, top) {
        if (!Array.isArray(list))
            return;
        for (var i = 0; i < list.length; ++i) {
            var r = list[i] || {};
            out.push({ className: r.className === undefined ? "" : String(r.className), title: r.title || "",
                       startTime: r.startTime, endTime: r.endTime, executionPlanId: String(r.executionPlanId),
                       isCourseware: r.isCourseware === true, handleStatus: Number(r.handleStatus),
                       tips: r.tips || "", highlighted: top });
        }
    };
    add(data.tops, true);
    add(data.list, false);
    return out;
}
