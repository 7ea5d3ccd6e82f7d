import QtQuick 2.12

QtObject {
    signal sigListAllUserId(var list)
    function getCurrentUserType() { return probe.userType; }
    function getCurrentUserId() { return "3001"; }
    function justTeacherOnline() { return probe.teacherOnline; }
    function getUserName(userId) { return "name-" + userId; }
    function getUserType(userId) { return userId === "1001" ? "TEA" : "B"; }
    function getRosterInfo() { return [{ "userId": "2002", "userName": "Ann" }]; }
    function getListAllUserId() { probe.push("getListAllUserId"); }
    function getUserBrushPermissions() { return "0"; }
    function getUserIdBrushPermissions(userId) { return "0"; }
    function isUserPagePermissions() { return true; }
    function getUserUid(userId) { return 11; }
    function getUserUpStatus(userId) { return "0"; }
    function justUserOnline(userId) { return probe.online; }
    function getIsVideo() { return "1"; }
    function getUserPhone(userId) { return "1"; }
    function getUserCamcera(userId) { return probe.camera; }
    function getUserUrl(userId) { return ""; }
    function isTeacher(userId) { return userId === "1001" ? "1" : "0"; }
    function getUserChanncel() { return "1"; }
    function getUserPicture(userId) { return ""; }
    function getRewardNum(userId) { return "0"; }
}
