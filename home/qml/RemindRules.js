.pragma library

// How reminders read on the banner and the reminder page.

function pad(n) { return n < 10 ? "0" + n : "" + n; }

function timeText(ms, withYear) {
    var n = Number(ms);
    if (ms === undefined || ms === null || ms === "" || !isFinite(n))
        return "";
    var d = new Date(n);
    var md = pad(d.getMonth() + 1) + "-" + pad(d.getDate()) + " " + pad(d.getHours()) + ":" + pad(d.getMinutes());
    return withYear ? d.getFullYear() + "-" + md : md;
}

// The content with its first "(" turned into " (课程编号:".
function contentText(content) {
    return content === undefined || content === null ? "" : String(content).replace("(", " (课程编号:");
}

function list(data) {
    return data && Array.isArray(data.remindList) ? data.remindList.filter(function(r) { return r && typeof r === "object"; }) : [];
}

function unreadCount(data) {
    return list(data).filter(function(r) { return Number(r.remindStatus) === 0; }).length;
}

function bannerText(remind) {
    if (!remind)
        return "";
    return "(" + timeText(remind.remindTime, true) + ") " + contentText(remind.content);
}

function rowText(remind) {
    return contentText(remind.content).replace(/^ /, "");
}
