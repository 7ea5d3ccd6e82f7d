.pragma library

// The rules of the device-test, network and evaluation screens.

var gradeTexts = ["当前无网络，请检查网络连接是否正常", "当前网络状态较差", "当前网络状态一般", "当前网络状态很好"];

function gradeText(grade) {
    return gradeTexts[grade] !== undefined ? gradeTexts[grade] : gradeTexts[0];
}

// The last-mile quality of the engine (0 .. 6) as a grade 0 .. 3.
function gradeOfQuality(quality) {
    if (quality === 1 || quality === 2)
        return 3;
    if (quality === 3 || quality === 4)
        return 2;
    if (quality === 5)
        return 1;
    return 0;
}

// The indicator's colour and icon by grade.
function gradeColor(grade) {
    return grade === 3 ? "#2fb84f" : grade === 2 ? "#df9d39" : grade === 1 ? "#ff3f3f" : "#606070";
}
function gradeIcon(grade) {
    return grade === 3 ? "qrc:/networkImage/cr_greencircle.png"
         : grade === 0 ? "qrc:/networkImage/cr_nonetwork.png" : "qrc:/networkImage/cr_redcircle.png";
}

// Shared Wi-Fi devices: their grade and text.
function deviceGrade(count) {
    return count <= 3 ? 3 : 1;
}
function deviceText(count) {
    return count <= 3 ? "当前设备数量合适" : "当前设备连接较多，为保证上课质量建议关闭其它联网设备";
}

var segments = 28;
function litSegments(volume) {
    return Math.max(0, Math.min(segments, Math.floor(volume / 255 * segments)));
}

// The network tip of the menu bar.
var tipTexts = ["当前无网络，请检查网络连接是否正常", "当前网络状态较差，建议切换其他网络上课",
                "当前网络状态一般，建议切换其他网络上课", "当前网络状态良好"];
function tipText(grade) {
    return tipTexts[grade] !== undefined ? tipTexts[grade] : tipTexts[0];
}
var wifiIcons = ["cr_nowifi", "badwifi", "cr_lowwifi", "cr_goodwifi"];
var signalIcons = ["cr_nosignal", "cr_badsignal", "cr_lowsignal", "cr_goodsignal"];
function tipIcon(grade, internetStatus) {
    var set = internetStatus === 3 ? wifiIcons : signalIcons;
    return "qrc:/networkImage/" + (set[grade] !== undefined ? set[grade] : set[0]) + ".png";
}

// The evaluation page by the valuation status.
function evaluation(status) {
    if (status === 3)
        return { text: "您已完成测试，请联系课程顾问咨询测评结果！", link: false };
    if (status === 4)
        return { text: "您的测试已完成,", link: true };
    return { text: "", link: false };
}
