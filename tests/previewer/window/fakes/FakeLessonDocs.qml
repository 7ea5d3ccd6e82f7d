import QtQuick 2.12

QtObject {
    signal sigVideoName(string infor)
    signal sigAddWorkOrder()
    signal sigSenGroundNum(int nums)
    function getCoursewareNameInfor() { probe.push("getCoursewareNameInfor"); }
    function getVideoNameInfor() { probe.push("getVideoNameInfor"); }
    function getGifName(names) { probe.push("getGifName " + names); }
    function getGifUrlPath(nums) { return ["http://e/g" + nums + "/smile", "http://e/g" + nums + "/cry"]; }
    function addWorkOrder(questionType, urgentType, content, fileList) {
        probe.push("addWorkOrder " + [questionType, urgentType, content, fileList].join("|"));
    }
    Component.onCompleted: probe.lessonDocs = this
}
