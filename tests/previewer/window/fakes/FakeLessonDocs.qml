import QtQuick 2.12

QtObject {
    signal sigVideoName(string infor)
    function getCoursewareNameInfor() { probe.push("getCoursewareNameInfor"); }
    function getVideoNameInfor() { probe.push("getVideoNameInfor"); }
    Component.onCompleted: probe.lessonDocs = this
}
