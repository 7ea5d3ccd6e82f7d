import QtQuick 2.12
import "tips"

// The observer's notices and question boxes, chosen by a code. The login
// error and the forced-exit box stay until confirmed and keep every later
// popup out; while the server-switching notice shows only its own result
// gets in. Every way out of the classroom leaves through sigCloseAllWidget.
Item {
    id: popup
    objectName: "popupWidget"

    // What shows now ("" nothing): waiting, loginError, forcedExit, switching,
    // startclass, cannotLeave, leaving, classOver, lessonEnded, exitQuestion,
    // noSelectPower, userLeft.
    property string shown: ""
    property string waitContent: "0"
    property int popupMs: 3000
    property real widthRates: width / 1440
    property real heightRates: height / 900
    readonly property alias hideTimer: hideTime
    readonly property alias noticeText: notice.text
    readonly property alias forcedExitText: forcedExit.showText

    readonly property alias waitTip: waitTip
    readonly property alias loginErrorTip: loginError
    readonly property alias forcedExitTip: forcedExit
    readonly property alias switchingTip: switching
    readonly property alias exitQuestionTip: exitQuestion
    readonly property alias noticeTip: notice

    signal sigCloseAllWidget()

    visible: shown !== ""

    function open(name) {
        // A granted leave closes the classroom when its notice goes, whatever hides it.
        var wasLeaving = shown === "leaving";
        hideTime.stop();
        shown = name;
        if (wasLeaving && name !== "leaving")
            sigCloseAllWidget();
    }

    function openTimed(name) {
        open(name);
        hideTime.restart();
    }

    function showNotice(name, title, text, timed) {
        notice.title = title;
        notice.text = text;
        if (timed)
            openTimed(name);
        else
            open(name);
    }

    function hide() { open(""); }

    function setPopupWidget(popups) {
        var key = String(popups);
        if (shown === "loginError" || shown === "forcedExit")
            return;
        if (shown === "switching" && key !== "autoChangeIpFail" && key !== "2")
            return;
        switch (key) {
        case "getLessonListFail":
            forcedExit.resetShowText("课件加载失败，请退出教室重新进入");
            open("forcedExit");
            break;
        case "createRoomFail":
            forcedExit.resetShowText("加入音视频通道失败，请退出重试");
            open("forcedExit");
            break;
        case "80":
            forcedExit.resetShowText("当前账号在其他设备进入教室，您已被迫退出");
            open("forcedExit");
            break;
        case "0":
            open("loginError");
            break;
        case "1":
            waitContent = "1";
            open("waiting");
            break;
        case "2":
            if (shown === "waiting" || shown === "switching")
                hide();
            break;
        case "65":
            showNotice("classOver", "", "课程结束, 请退出教室", false);
            break;
        case "64":
            showNotice("cannotLeave", "", "暂时不能离开，请认真听讲", true);
            break;
        case "63":
            showNotice("leaving", "", "正在离开教室，稍后可以回来继续上课哦！", true);
            break;
        case "66":
            if (shown === "waiting")
                hide();
            break;
        case "67":
            sigCloseAllWidget();
            break;
        case "56":
            showNotice("lessonEnded", "", "本次课程已经结束!", false);
            break;
        case "startclass":
            openTimed("startclass");
            break;
        case "bclose":
            open("exitQuestion");
            break;
        case "noselectpower":
            openTimed("noSelectPower");
            break;
        case "showAutoChangeIpview":
            switching.tagNameContent = "正在重新链接教室，请稍后……";
            open("switching");
            break;
        case "autoChangeIpFail":
            open("switching");
            switching.setAutoChangeIpFail();
            break;
        default:
            break;
        }
    }

    // Somebody left the room: the teacher, or a student of type "A".
    function setExitRoomName(types, cname) {
        if (shown === "loginError" || shown === "forcedExit" || shown === "switching")
            return;
        if (types === "TEA")
            showNotice("userLeft", "", "老师 " + cname + " 退出教室", false);
        else if (types === "A")
            showNotice("userLeft", "", "学生 " + cname + " 退出教室", false);
    }

    Timer {
        id: hideTime
        interval: popup.popupMs
        onTriggered: popup.hide()
    }

    // Nothing beneath takes clicks while a box shows. The short hints let them
    // through, and so does the waiting view: a room that never answers must
    // not keep the observer from the close button.
    Rectangle {
        objectName: "clickBlocker"
        anchors.fill: parent
        visible: popup.shown !== "" && popup.shown !== "noSelectPower" && popup.shown !== "startclass"
                 && popup.shown !== "waiting"
        color: Qt.rgba(0.5, 0.5, 0.5, 0.6)
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: wheel.accepted = true
        }
    }

    TipWaitIntoClassRoom {
        id: waitTip
        objectName: "waitTip"
        anchors.fill: parent
        visible: popup.shown === "waiting"
        waitContent: popup.waitContent
    }

    // The boxes from here on are made when first shown.
    TipLoginError {
        id: loginError
        objectName: "loginErrorTip"
        madeOnShow: true
        visible: popup.shown === "loginError"
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 172 * popup.heightRates
        onSigCloseAllWidget: popup.sigCloseAllWidget()
    }

    TipKickOutView {
        id: forcedExit
        objectName: "forcedExitTip"
        madeOnShow: true
        visible: popup.shown === "forcedExit"
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 152 * popup.heightRates
        onSigCloseAllWidget: popup.sigCloseAllWidget()
    }

    TipAutoChageIpView {
        id: switching
        objectName: "switchingTip"
        madeOnShow: true
        visible: popup.shown === "switching"
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 153 * popup.heightRates
        onSigCloseAllWidget: popup.sigCloseAllWidget()
    }

    TipTeacherGoOnClassItem {
        id: startClassTip
        objectName: "startClassTip"
        visible: popup.shown === "startclass"
        anchors.centerIn: parent
        width: 300 * popup.widthRates
        height: 225 * popup.heightRates
    }

    TipNoSelectPowerItem {
        objectName: "noSelectPowerTip"
        madeOnShow: true
        visible: popup.shown === "noSelectPower"
        anchors.centerIn: parent
        width: 400 * popup.widthRates
        height: 40 * popup.heightRates
    }

    // The close button's question.
    TipExitClassroomItem {
        id: exitQuestion
        objectName: "exitQuestionTip"
        madeOnShow: true
        visible: popup.shown === "exitQuestion"
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 137 * popup.heightRates
        title: "退出教室"
        text: "退出旁听？"
        onAgreeTheCmd: popup.sigCloseAllWidget()
        onRefuseTheCmd: popup.hide()
    }

    // The one-line notices: leave answers, class over, lesson ended, somebody left.
    PopupCard {
        id: notice
        objectName: "noticeTip"
        madeOnShow: true
        visible: popup.shown === "cannotLeave" || popup.shown === "leaving" || popup.shown === "classOver"
                 || popup.shown === "lessonEnded" || popup.shown === "userLeft"
        anchors.centerIn: parent
        width: 240 * popup.widthRates
        height: 137 * popup.heightRates
        designHeight: 137
        textTop: 36
        PopupButton {
            objectName: "noticeButton"
            visible: popup.shown !== "cannotLeave" && popup.shown !== "leaving"
            x: 70 * notice.widthRates
            y: 88 * notice.heightRates
            width: 100 * notice.widthRates
            height: 32 * notice.heightRates
            rate: notice.ratesRates
            text: popup.shown === "classOver" ? "退出教室" : "知道了"
            onClicked: {
                if (popup.shown === "classOver")
                    popup.sigCloseAllWidget();
                else
                    popup.hide();
            }
        }
    }
}
