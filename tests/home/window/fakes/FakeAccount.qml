import QtQuick 2.15

// The account adapter: records calls; tests raise its signals.
QtObject {
    id: account
    signal loginStateChanged(bool loginState)
    signal loginSucceed(string message)
    signal loginFailed(string message)
    signal teacherInfoChanged(var teacherInfo)
    signal linkManInfo(var linkManData)
    signal updatePasswordChanged()
    signal setDownValue(int min, int max)
    signal sigTokenFail()

    function login(u, p) { probe.push("login " + u + " " + p); }
    function saveUserInfo(u, p, remember, autoLogin, stu, parent, leave) {
        probe.push("saveUserInfo " + [u, p, remember, autoLogin, stu, parent, leave].join(","));
        probe.loginInfo = [u, p, "" + remember, "" + autoLogin, "" + stu, "" + parent, "" + leave];
    }
    function getUserLoginInfo() { return probe.loginInfo; }
    function updatePassword(o, n) { probe.push("updatePassword " + o + " " + n); }
    function updateFirmware(status) { probe.push("updateFirmware " + status); }
    function doUplaodLogFile() { probe.push("doUplaodLogFile"); }
    function upLoadChangeRoleEvent(text) { probe.push("upLoadChangeRoleEvent " + text); }
    function stopLoginCheck() { probe.push("stopLoginCheck"); }
    function insertLeave(lessonId, reason) { probe.push("insertLeave " + lessonId + " " + reason); return 1; }
    function getLeaveLastCount() { return probe.leaveCount || {}; }
    function getUserId() { return "900101"; }
    property int valuation: 0
    function getValuationResult() { probe.push("getValuationResult"); return valuation; }
    Component.onCompleted: probe.account = account
}
