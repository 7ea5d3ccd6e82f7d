import QtQuick 2.12

QtObject {
    property string curriculumId: "4175511"
    property string curriculumName: "Demo"
    property var listAllUserId: ["0", "20001"]
    function getUserChanncel() { return probe.supplier; }
    function getIsVideo() { return "1"; }
    function getUserName(id) { return id === "0" ? "" : "学生" + id; }
    function getUserCamcera(id) { return "1"; }
    function getUserPhone(id) { return "1"; }
}
