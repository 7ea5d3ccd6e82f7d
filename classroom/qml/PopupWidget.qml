import QtQuick 2.7
import CurriculumData 1.0
import "tips"

// The layer of modal tips over the classroom window. The window feeds it the
// classroom's prompt codes and a few keys of its own (setPopupWidget) and
// reacts to its signals; the three blocking tips (verification refused,
// account entered elsewhere, courseware list lost) stay until the user
// confirms them.
Rectangle {
    id: popup

    property string waitWidgetContent: "0"
    property string studentType: curriculumData.getCurrentUserType()
    property bool isShowNewEvaluateItemView: false
    // The window's scale of tool sizes (Screen-based, see main.qml).
    property real heightRate: 1.0
    // The video strip, told who is online once the room is entered.
    property var videoStrip: null
    // The lesson comment configuration shown by the classic evaluation.
    property var lessonCommentConfigInfo: []
    property alias hideInterval: hideTime.interval
    readonly property alias hideTimer: hideTime
    // false while the no-rights bar shows: the classroom stays usable.
    property bool blocking: true
    // The window's leave button: it stays usable while the room is entered,
    // so a room that never answers cannot keep the student in.
    property var leaveButton: null
    // Closing the waiting view also asks the roster again for every user's video flag.
    property bool refreshesVideoFlags: true
    // The tips but the waiting one make their texts, pictures and buttons when
    // first shown: most of them never show in a lesson.
    property bool tipsMadeOnShow: false

    readonly property real widthRates: width / 1440
    readonly property real heightRates: height / 900

    readonly property alias waitTip: tipWaitIntoClassRoom
    readonly property alias loginErrorTip: tipLoginError
    readonly property alias kickOutTip: tipKickOutView
    readonly property alias exitClassroomTip: tipExitClassroom
    readonly property alias exitClassroomItem: tipExitClassroomItem
    readonly property alias askTeacherForLeaveTip: tipAskTeacherForLeaveItem
    readonly property alias cannotLeaveTip: tipCannotLeaveWidgetItem
    readonly property alias classOverTip: tipClassOverWidgetItem
    readonly property alias teacherGoOnClassTip: tipTeacherGoOnClassItem
    readonly property alias noSelectPowerTip: tipNoSelectPowerItem
    readonly property alias dropClassroomTip: tipDropClassroom
    readonly property alias dropClassroomBstudentTip: tipDropClassroomBstudentItem
    readonly property alias autoChangeIpTip: tipAutoChageIpView
    readonly property alias evaluateTip: tipEvaluateWidgetItem
    readonly property alias lessonEvaluationTip: tipLessonEvaluationItem
    readonly property alias assessTip: tipAssessView
    readonly property alias endLessonTip: tipEndLessonView

    signal sigCloseAllWidget()
    signal selectWidgetType(int types)
    signal sigEvaluateContent(bool contentText, bool attitude, bool homework, string contentTexts)
    signal sigSaveStuEvaluations(int stuSatisfiedFlag, string optionId, string otherReason)
    signal sigEndLesson()
    signal sigStayInclassroom()
    signal sigExitRoomName()
    signal classOverView()

    color: blocking ? Qt.rgba(0.5, 0.5, 0.5, 0.6) : "transparent"

    Component.onCompleted: hideTimeWidget()

    function showTip(tip) {
        // Any tip but the no-rights bar is modal again.
        if (tip !== tipNoSelectPowerItem)
            blocking = true;
        tip.visible = true;
        popup.visible = true;
    }

    function showEvaluation() {
        if (isShowNewEvaluateItemView)
            showTip(tipLessonEvaluationItem);
        else
            showTip(tipEvaluateWidgetItem);
    }

    function setPopupWidget(popups) {
        var key = String(popups);
        if (key === "getLessonListFail") {
            hideTimeWidget();
            tipWaitIntoClassRoom.visible = false;
            tipKickOutView.resetShowText("课件加载失败，请退出教室重新进入");
            showTip(tipKickOutView);
            return;
        }
        if (tipLoginError.visible || tipKickOutView.visible)
            return;
        if (tipAutoChageIpView.visible && key !== "autoChangeIpSuccess" && key !== "autoChangeIpFail")
            return;
        hideTime.stop();

        // Read before hideTimeWidget hides the host and every tip with it.
        var leaveChoiceOpen = tipDropClassroom.visible || tipEvaluateWidgetItem.visible;

        switch (key) {
        case "65":
            if (studentType === "A") {
                hideTimeWidget();
                classOverView();
                tipDropClassroom.visible = false;
                showEvaluation();
            } else {
                tipDropClassroomBstudentItem.exitName = "课程结束请";
                showTip(tipDropClassroomBstudentItem);
            }
            break;
        case "56":
            classOverView();
            selectWidgetType(2);
            hideTimeWidget();
            showEvaluation();
            break;
        case "0":
            tipWaitIntoClassRoom.visible = false;
            showTip(tipLoginError);
            break;
        case "1":
            waitWidgetContent = "1";
            showTip(tipWaitIntoClassRoom);
            break;
        case "2":
            tipWaitIntoClassRoom.visible = false;
            popup.visible = false;
            if (refreshesVideoFlags)
                curriculumData.getListAllUserId();
            break;
        case "startclass":
            hideTimeWidget();
            tipWaitIntoClassRoom.visible = false;
            showTip(tipTeacherGoOnClassItem);
            hideTime.start();
            break;
        case "close":
            hideTimeWidget();
            tipWaitIntoClassRoom.visible = false;
            showTip(tipDropClassroom);
            break;
        case "bclose":
            hideTimeWidget();
            tipWaitIntoClassRoom.visible = false;
            showTip(tipExitClassroomItem);
            break;
        case "64":
        case "63":
            hideTimeWidget();
            if (!leaveChoiceOpen) {
                showTip(key === "64" ? tipCannotLeaveWidgetItem : tipClassOverWidgetItem);
                hideTime.start();
            }
            break;
        case "66":
            tipWaitIntoClassRoom.visible = false;
            popup.visible = false;
            break;
        case "67":
            sigCloseAllWidget();
            break;
        case "noselectpower":
            blocking = false;
            hideTimeWidget();
            showTip(tipNoSelectPowerItem);
            hideTime.start();
            break;
        case "showAutoChangeIpview":
            hideTimeWidget();
            // The reconnect tip takes the wait tip's place; both would overlap.
            tipWaitIntoClassRoom.visible = false;
            showTip(tipAutoChageIpView);
            break;
        case "autoChangeIpSuccess":
            hideTime.start();
            break;
        case "autoChangeIpFail":
            hideTimeWidget();
            tipWaitIntoClassRoom.visible = false;
            showTip(tipAutoChageIpView);
            tipAutoChageIpView.setAutoChangeIpFail();
            break;
        case "80":
            hideTimeWidget();
            tipWaitIntoClassRoom.visible = false;
            showTip(tipKickOutView);
            break;
        default:
            break;
        }
    }

    // Somebody left the room (from the board view).
    function setExitRoomName(types, cname) {
        hideTime.stop();
        hideTimeWidget();
        tipWaitIntoClassRoom.visible = false;
        tipDropClassroom.visible = false;
        if (types === "TEA") {
            if (studentType === "A") {
                tipExitClassroom.stuNameContent = "老师 " + cname;
                showTip(tipExitClassroom);
                sigExitRoomName();
            } else {
                tipDropClassroomBstudentItem.exitName = "老师 " + cname + " ";
                showTip(tipDropClassroomBstudentItem);
            }
        } else if (types === "A" && studentType !== "A") {
            tipDropClassroomBstudentItem.exitName = "学生 " + cname + " ";
            showTip(tipDropClassroomBstudentItem);
        }
    }

    function hideTimeWidget() {
        // A granted leave closes the classroom when its tip goes away.
        if (tipClassOverWidgetItem.visible)
            sigCloseAllWidget();
        tipAskTeacherForLeaveItem.visible = false;
        tipCannotLeaveWidgetItem.visible = false;
        tipClassOverWidgetItem.visible = false;
        tipTeacherGoOnClassItem.visible = false;
        tipExitClassroom.visible = false;
        popup.visible = false;
        tipNoSelectPowerItem.visible = false;
        tipAutoChageIpView.visible = false;
        tipEndLessonView.visible = false;
        tipKickOutView.visible = false;
        tipLessonEvaluationItem.visible = false;
    }

    // The satisfaction evaluation's options arrived: it replaces the classic one.
    function upTipEvaluateWidgetItem(options) {
        isShowNewEvaluateItemView = true;
        tipLessonEvaluationItem.resetAllReasonModel(options);
    }

    CurriculumData {
        id: curriculumData
        onSigListAllUserId: {
            if (!popup.videoStrip)
                return;
            for (var i = 0; i < list.length; ++i)
                popup.videoStrip.updateIsVideo(getUserUid(list[i]), justUserOnline(list[i]));
        }
    }

    Timer {
        id: hideTime
        interval: 3000
        repeat: false
        onTriggered: {
            popup.hideTimeWidget();
            popup.blocking = true;
        }
    }

    // Nothing beneath can be used while a tip shows.
    MouseArea {
        objectName: "clickBlocker"
        anchors.fill: parent
        enabled: popup.blocking
        hoverEnabled: enabled
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
        onPressed: mouse.accepted = !popup.letsThrough(mouse.x, mouse.y)
    }

    function letsThrough(x, y) {
        if (!tipWaitIntoClassRoom.visible || !leaveButton || !leaveButton.visible)
            return false;
        var p = leaveButton.mapFromItem(popup, x, y);
        return p.x >= 0 && p.y >= 0 && p.x < leaveButton.width && p.y < leaveButton.height;
    }

    TipWaitIntoClassRoom {
        id: tipWaitIntoClassRoom
        anchors.fill: parent
        waitContent: popup.waitWidgetContent
        heightRate: popup.heightRate
    }

    TipLoginError {
        id: tipLoginError
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 172 * popup.heightRates
        onSigCloseAllWidget: popup.sigCloseAllWidget()
    }

    TipKickOutView {
        id: tipKickOutView
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 152 * popup.heightRates
        onSigCloseAllWidget: popup.sigCloseAllWidget()
    }

    TipExitClassroom {
        id: tipExitClassroom
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 154 * popup.heightRates
        onLeaveTheclassroom: popup.sigCloseAllWidget()
        onStayInclassroom: {
            tipExitClassroom.visible = false;
            popup.visible = false;
            popup.sigStayInclassroom();
        }
    }

    TipExitClassroomItem {
        id: tipExitClassroomItem
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 137 * popup.heightRates
        onAgreeTheCmd: popup.sigCloseAllWidget()
        onRefuseTheCmd: {
            tipExitClassroomItem.visible = false;
            popup.visible = false;
        }
    }

    TipAskTeacherForLeaveItem {
        id: tipAskTeacherForLeaveItem
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 300 * popup.widthRates
        height: 225 * popup.heightRates
        onHideItem: {
            tipAskTeacherForLeaveItem.visible = false;
            tipEndLessonView.visible = false;
            popup.visible = false;
        }
    }

    TipCannotLeaveWidgetItem {
        id: tipCannotLeaveWidgetItem
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 300 * popup.widthRates
        height: 225 * popup.heightRates
    }

    TipClassOverWidgetItem {
        id: tipClassOverWidgetItem
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 300 * popup.widthRates
        height: 225 * popup.heightRates
    }

    TipTeacherGoOnClassItem {
        id: tipTeacherGoOnClassItem
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 300 * popup.widthRates
        height: 225 * popup.heightRates
    }

    TipNoSelectPowerItem {
        id: tipNoSelectPowerItem
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 400 * popup.widthRates
        height: 40 * popup.heightRates
    }

    TipDropClassroom {
        id: tipDropClassroom
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 224 * popup.heightRates
        onSelectWidgetType: {
            if (types === 1) {
                popup.selectWidgetType(1);
                popup.hideTimeWidget();
                popup.showTip(tipAskTeacherForLeaveItem);
            } else if (types === 2) {
                popup.hideTimeWidget();
                popup.showTip(tipEndLessonView);
                popup.sigEndLesson();
            }
        }
        onCloseWidget: {
            tipDropClassroom.visible = false;
            popup.visible = false;
        }
    }

    TipDropClassroomBstudentItem {
        id: tipDropClassroomBstudentItem
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 137 * popup.heightRates
        onSigExitRoom: popup.sigCloseAllWidget()
    }

    TipAutoChageIpView {
        id: tipAutoChageIpView
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        heightRate: popup.heightRate
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 153 * popup.heightRates
        onSigCloseAllWidget: popup.sigCloseAllWidget()
    }

    TipEndLessonView {
        id: tipEndLessonView
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 224 * popup.heightRates
        onHideItem: {
            tipEndLessonView.visible = false;
            popup.visible = false;
        }
    }

    TipEvaluateWidgetItem {
        id: tipEvaluateWidgetItem
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        studentName: curriculumData.getUserName("0")
        lessonCommentConfigInfo: popup.lessonCommentConfigInfo
        anchors.centerIn: parent
        width: 300 * popup.widthRates
        height: 400 * popup.heightRates
        onSigEvaluateContents: popup.sigEvaluateContent(content === 1, attitude === 1, homework === 1, contentText)
        onCloseTheWidget: popup.sigCloseAllWidget()
    }

    TipLessonEvaluationItem {
        id: tipLessonEvaluationItem
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        z: 500000
        anchors.centerIn: parent
        width: 300 * popup.widthRates
        height: width * 1.6
        onSigSaveStuEvaluation: popup.sigSaveStuEvaluations(stuSatisfiedFlag, optionId, otherReason)
        onCloseTheWidget: popup.sigCloseAllWidget()
    }

    TipAssessView {
        id: tipAssessView
        visible: false
        madeOnShow: popup.tipsMadeOnShow
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 150 * popup.heightRates
        onSigOk: popup.sigCloseAllWidget()
        onSigRefuse: {
            tipAssessView.visible = false;
            popup.showTip(tipEvaluateWidgetItem);
        }
    }
}
