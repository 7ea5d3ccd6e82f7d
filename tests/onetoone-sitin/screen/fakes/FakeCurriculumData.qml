import QtQuick 2.12

// The roster as the screen asks it; the answers come from probe.
QtObject {
    property string curriculumName: "一对一数学"
    property string curriculumId: "88001"
    property string startToEndTime: "10:00-11:00"
    property int courseTimeTotalLength: 60
    signal sigListAllUserId(var list)
    function getListAllUserId() { probe.push("getListAllUserId"); sigListAllUserId(["7", "0", "11"]); }
    function getCurrentUserType() { return ""; }
    function getUserName(id) { return id === "7" ? "张老师" : (id === "11" ? "李同学" : "旁听"); }
    function getUserType(id) { return id === "7" ? "TEA" : (id === "11" ? "A" : ""); }
    function justUserOnline(id) { return probe.online; }
    function isTeacher(id) { return id === "7" ? "1" : "0"; }
    function getUserIdBrushPermissions(id) { return probe.brush; }
    function getUserBrushPermissions() { return probe.brush; }
    function isUserPagePermissions() { return probe.pageRight; }
    function getIsVideo() { return "1"; }
    function getUserCamcera(id) { return probe.camera; }
    function getUserPhone(id) { return probe.camera; }
    function getUserUrl(id) { return ""; }
    function getUserChanncel() { return "1"; }
    function getStartClassTimelen() { return probe.classTime; }
    function justTeacherOnline() { return true; }
}
