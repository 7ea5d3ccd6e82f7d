import QtQuick 2.15
import QtQuick.Controls 2.15
import "DoviReraz.js" as Rules

// One of the user's classes: its header, the tabs "课表" and "作业" with their
// rows, and the homework notice; refreshed every five minutes while shown.
Rectangle {
    id: detail
    property var manager: null
    property bool isStudentUser: true
    property var classInfo: ({})
    property int tab: 0
    property var timetableRows: []
    property var homeworkRows: []
    property bool homeworkNotice: false
    property int refreshMs: 300000
    property string tipText: ""
    readonly property var currentRows: tab === 0 ? timetableRows : homeworkRows

    signal enterRequested(string executionPlanId, int handleStatus)
    signal recordingsRequested(string executionPlanId)
    color: "white"

    function open(info) {
        classInfo = info;
        timetableRows = [];
        homeworkRows = [];
        showTab(0);
        refreshNotice();
    }
    function showTab(t) {
        tab = t;
        if (manager && classInfo.classId !== undefined)
            manager.getMiniLessonMyLessonItemInfo(String(classInfo.classId), String(t));
    }
    function refreshNotice() {
        if (manager && classInfo.classId !== undefined)
            homeworkNotice = manager.getDoHomeWorkTips(String(classInfo.classId)).isShow === true;
    }
    function showParentTip() {
        tipText = Rules.parentTip;
        tipTimer.restart();
    }
    function rowClicked(row) {
        var what = Rules.action(row.handleStatus).click;
        if (what === "enter") {
            if (!isStudentUser) {
                showParentTip();
                return;
            }
            manager.setQosStartTime(Number(row.startTime), Number(row.endTime));
            enterRequested(row.executionPlanId, row.handleStatus);
        } else if (what === "recordings") {
            recordingsRequested(row.executionPlanId);
        } else if (what === "exam" || what === "homework") {
            // The answer pages open from the notice of the list page only.
            if (!isStudentUser)
                showParentTip();
        }
    }
    function coursewareClicked(row) {
        manager.getLookCourse(row.executionPlanId);
    }

    onVisibleChanged: if (visible) refreshNotice()

    Connections {
        target: detail.manager
        ignoreUnknownSignals: true
        function onMyMiniLessonItemInfoChanged(lessonInfo, type) {
            if (type === 0)
                detail.timetableRows = Rules.rows(lessonInfo);
            else
                detail.homeworkRows = Rules.rows(lessonInfo);
        }
    }
    Timer {
        id: refreshTimer
        interval: detail.refreshMs
        repeat: true
        running: detail.visible && detail.classInfo.classId !== undefined
        onTriggered: {
            detail.showTab(detail.tab);
            detail.refreshNotice();
        }
    }
    Timer { id: tipTimer; interval: Rules.parentTipMs; onTriggered: detail.tipText = "" }

    Column {
        id: header
        x: 16; y: 16; spacing: 6
        Text { text: detail.classInfo.name || ""; font.pixelSize: 18 }
        Text { text: "开课时间：" + (detail.classInfo.categoryName || "") }
        Text {
            objectName: "classPeriod"
            text: "上课时段：" + Rules.dayText(detail.classInfo.startTime) + "-" + Rules.dayText(detail.classInfo.endTime)
        }
        Row {
            spacing: 24
            Repeater {
                model: ["课表", "作业"]
                Text {
                    text: modelData
                    color: detail.tab === index ? "#ff6633" : "#333333"
                    MouseArea { anchors.fill: parent; onClicked: detail.showTab(index) }
                }
            }
            Text { objectName: "homeworkNotice"; visible: detail.homeworkNotice; text: "有作业等待做答哦~"; color: "#ff6633" }
        }
    }
    ListView {
        id: rowList
        objectName: "rows"
        anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        clip: true
        model: detail.currentRows
        delegate: Rectangle {
            width: rowList.width; height: 56
            color: modelData.highlighted ? "#fff4ef" : "white"
            Column {
                x: 8; anchors.verticalCenter: parent.verticalCenter
                Text { text: modelData.className + " " + modelData.title }
                Text { objectName: "rowDate"; text: Rules.rowDate(modelData.startTime, modelData.endTime); color: "#888888" }
            }
            Row {
                anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 8 }
                spacing: 8
                Button {
                    objectName: "coursewareButton"
                    visible: Rules.showsCourseware(modelData.handleStatus)
                    text: "查看课件"
                    enabled: modelData.isCourseware
                    onClicked: detail.coursewareClicked(modelData)
                }
                Button {
                    objectName: "actionButton"
                    text: Rules.action(modelData.handleStatus).text
                    enabled: Rules.action(modelData.handleStatus).enabled
                    onClicked: detail.rowClicked(modelData)
                }
            }
        }
    }
    Text {
        anchors.centerIn: rowList
        visible: detail.tab === 1 && detail.homeworkRows.length === 0
        text: "暂时没有作业哦~~"
    }
    Rectangle {
        objectName: "parentTip"
        visible: detail.tipText !== ""
        anchors.centerIn: parent
        width: tipLabel.width + 32; height: 40; radius: 4; color: "#cc000000"
        Text { id: tipLabel; anchors.centerIn: parent; text: detail.tipText; color: "white" }
    }
}
