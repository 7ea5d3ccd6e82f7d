import QtQuick 2.7

// Stand-in for the courseware view: records what the board view asks of it.
Item {
    property int currentBeshowViewType: 0
    property alias log: recorder

    Recorder { id: recorder }

    function setCoursewareSource(role, type, url, width, height, token) { recorder.record("setCoursewareSource", arguments); }
    function setCoursewareVisible(type, visible) { recorder.record("setCoursewareVisible", arguments); }
    function clearCoursewareSource(type) { recorder.record("clearCoursewareSource", arguments); }
    function coursewareOperation(type, operation, index, step) { recorder.record("coursewareOperation", arguments); }
    function h5CoursewareSetPlanInfo(json) { recorder.record("h5CoursewareSetPlanInfo", arguments); }
    function coursewareSyn(o) { recorder.record("coursewareSyn", arguments); }
    function updateH5EngineView(enabled) { recorder.record("updateH5EngineView", arguments); }
}
