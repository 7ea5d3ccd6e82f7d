.pragma library

// Sizes, colours and fonts shared by the home pages, and the date helpers.

var titleHeight = 60;
var navigationWidth = 180;
var navigationItemHeight = 48;
var accentColor = "#ff5000";
var accentPressedColor = "#e04600";
var backgroundColor = "#f4f6fa";
var panelColor = "#ffffff";
var lineColor = "#e3e6ec";
var textColor = "#333333";
var softTextColor = "#7a8290";
var disabledColor = "#c8ccd4";
var errorColor = "#ff3e00";
var fontFamily = "Microsoft YaHei";
var fontSizeSmall = 12;
var fontSizeNormal = 14;
var fontSizeTitle = 18;
var dialogRadius = 8;

// 7 -> "07"; numbers of 10 and more unchanged.
function addZero(n) {
    return n < 10 ? "0" + n : "" + n;
}

// A date value as "yyyy-MM-dd".
function analysisDate(date) {
    var d = new Date(date);
    return d.getFullYear() + "-" + addZero(d.getMonth() + 1) + "-" + addZero(d.getDate());
}

// Today as "yyyy/MM/dd"; `now` (a Date or ms) stands in for the clock.
function getCurrentDate(now) {
    var d = now === undefined ? new Date() : new Date(now);
    return d.getFullYear() + "/" + addZero(d.getMonth() + 1) + "/" + addZero(d.getDate());
}

// Today as "yyyy-MM-dd".
function getCurrentDates(now) {
    return analysisDate(now === undefined ? new Date() : now);
}
