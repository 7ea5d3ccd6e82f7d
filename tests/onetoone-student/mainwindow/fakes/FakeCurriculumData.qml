import QtQuick 2.12

// The roster as the window asks it; the answers come from probe.
QtObject {
    property int subjectId: 3
    property int lessonType: 10
    property int applicationType: 0
    function getCurrentUserType() { return "A"; }
    function justUserOnline(userId) { return "0"; }
    function justTeacherOnline() { return true; }
    function justHasTeacherInRoom() { return probe.otherTeacher; }
    function isTeacher(userId) { return userId === "10001" ? "1" : "0"; }
    function getUserName(userId) { return "name-" + userId; }
    function getUserType(userId) { return "A"; }
    function getUserBrushPermissions() { return "1"; }
    function getAuthType() { return false; }
    function isUserPagePermissions() { return false; }
    function getUserCamcera(userId) { return "1"; }
    function getUserPhone(userId) { return "1"; }
}
