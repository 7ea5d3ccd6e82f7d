import QtQuick 2.12

QtObject {
    property string curriculumId: "4175511"
    property string curriculumName: "Demo"
    property var listAllUserId: ["0", "20001"]
    property string videoType: "1"
    property string microphone: "1"
    signal sigListAllUserId(var list)
    function getUserChanncel() { return probe.supplier; }
    function getIsVideo() { return videoType; }
    function getUserName(id) { return id === "0" ? "" : "学生" + id; }
    function getUserCamcera(id) { return "1"; }
    function getUserPhone(id) { return microphone; }
    function getUserIdBrushPermissions(id) { return "0"; }
    function justUserOnline(id) { return id === "0" ? "1" : "0"; }
    function getCurrentUserType() { return "TEA"; }
    function getListAllUserId() { probe.push("getListAllUserId"); }
}
