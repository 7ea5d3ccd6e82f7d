import QtQuick 2.12
import "qrc:/classroom/qml/tips" as Tips
import "tips"

// Every modal prompt of the teacher's classroom, driven by setPopupWidget(code),
// on the classroom's tip cards.
MouseArea {
    id: popupWidget
    property string waitWidgetContent: "0"
    property string userName: ""
    // Tests shorten it.
    property int hideInterval: 3000
    // What is on show, for the window and the tests.
    property string shownPrompt: exitRoomView.visible ? "exit" : kickOutView.visible ? "kickOut"
                               : autoChangeIpView.visible ? "autoChangeIp" : loginErrorView.visible ? "loginError"
                               : clearScreenView.visible ? "clearScreen" : continueClassView.visible ? "continueClass"
                               : classBeginView.visible ? "classBegin" : waitView.visible ? "wait"
                               : courseWareView.visible ? "courseWare" : ""
    property alias kickOutText: kickOutView.showText
    property alias waitText: waitView.text
    property alias classBeginNote: classBeginView.text
    // The hidden prompts make their texts and buttons when first shown.
    property bool tipsMadeOnShow: false
    readonly property real widthRates: width / 1440
    readonly property real heightRates: height / 900
    // The card size of the classroom's tips (240 x 154 design units).
    readonly property real cardWidth: 240 * widthRates
    readonly property real cardHeight: 154 * heightRates
    property bool autoChangeIpFailMode: false
    property alias hideTimerRunning: hideTimer.running

    signal sigCloseAllWidget()
    signal sigExitProject()
    signal startLesson()
    signal sigClearScreen()
    signal sigTipCourseWare()
    signal sigFinishClass()
    // The start reminder goes back on the board (the start was put off).
    signal sigShowStartReminder()

    visible: false
    hoverEnabled: true
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0.5, 0.5, 0.5, 0.6)
    }

    Timer {
        id: hideTimer
        interval: popupWidget.hideInterval
        repeat: false
        onTriggered: {
            popupWidget.visible = false;
            courseWareView.visible = false;
        }
    }

    function setUserName(name) {
        userName = name;
    }

    function show(view) {
        view.visible = true;
        visible = true;
    }

    function hideAll() {
        visible = false;
        courseWareView.visible = false;
    }

    function waitTextFor(code) {
        if (code === "autoConnectionNetwork")
            return "正在连接服务,请稍后...";
        if (waitWidgetContent === "0")
            return "进入教室中…";
        if (waitWidgetContent === "1")
            return "正在同步上课记录...";
        return "请求进入教室...";
    }

    function setPopupWidget(code) {
        takeCode(code);
        console.log("PopupWidget::setPopupWidget", code, "shows", shownPrompt === "" ? "nothing" : shownPrompt);
    }

    function takeCode(code) {
        if (code === "createRoomFail") {
            hideAll();
            waitView.visible = false;
            kickOutView.showText = "加入音视频通道失败，请退出重试";
            show(kickOutView);
            return;
        }
        if (kickOutView.visible) {
            waitView.visible = false;
            return;
        }
        if (loginErrorView.visible)
            return;
        if (autoChangeIpView.visible && code !== "autoChangeIpSuccess" && code !== "autoChangeIpFail") {
            if (code === "1") {
                autoChangeIpView.visible = false;
                waitWidgetContent = "1";
                waitView.text = waitTextFor(code);
                show(waitView);
            } else {
                waitView.visible = false;
            }
            return;
        }
        hideTimer.stop();
        hideAll();
        if (code === "autoConnectionNetwork") {
            waitView.text = waitTextFor(code);
            show(waitView);
        } else if (code === "showAutoChangeIpview") {
            autoChangeIpFailMode = false;
            show(autoChangeIpView);
        } else if (code === "autoChangeIpSuccess") {
            hideTimer.start();
            waitView.visible = false;
            visible = false;
        } else if (code === "autoChangeIpFail") {
            kickOutView.visible = false;
            waitView.visible = false;
            autoChangeIpFailMode = true;
            show(autoChangeIpView);
        } else if (code === "removerPage") {
            show(courseWareView);
        } else if (code === "12") {
            show(clearScreenView);
        } else if (code === "4") {
            autoChangeIpView.visible = false;
            waitView.visible = false;
            waitWidgetContent = "1";
            show(continueClassView);
        } else if (code === "5" || code === "3") {
            classBeginView.text = code === "5" ? "注:当前教室内如有操作将被清空" : "当前课程可以接着之前内容继续进行";
            show(classBeginView);
        } else if (code === "0") {
            waitView.visible = false;
            show(loginErrorView);
        } else if (code === "1") {
            waitWidgetContent = "1";
            waitView.text = waitTextFor(code);
            show(waitView);
        } else if (code === "2" || code === "66") {
            waitView.visible = false;
            visible = false;
        } else if (code === "close") {
            waitView.visible = false;
            show(exitRoomView);
        } else if (code === "67") {
            sigCloseAllWidget();
        } else if (code === "88") {
            kickOutView.showText = "当前账号在其他设备进入教室，您已被迫退出";
            show(kickOutView);
        } else if (code === "LoadLessonFail") {
            kickOutView.showText = "获取讲义失败，请您重新进入教室!";
            show(kickOutView);
        }
    }

    TipQuestionCard {
        id: exitRoomView
        objectName: "exitRoomView"
        anchors.centerIn: parent
        width: popupWidget.cardWidth
        height: popupWidget.cardHeight
        madeOnShow: popupWidget.tipsMadeOnShow
        text: "您准备要下课还是休息？"
        leftText: "下课"
        rightText: "休息"
        closeShown: true
        onLeftClicked: popupWidget.sigFinishClass()
        onRightClicked: popupWidget.sigExitProject()
        onCloseClicked: {
            exitRoomView.visible = false;
            popupWidget.visible = false;
        }
    }
    // The account is in use elsewhere (or the lesson cannot go on): its button ends the program.
    Tips.TipKickOutView {
        id: kickOutView
        objectName: "kickOutView"
        anchors.centerIn: parent
        width: popupWidget.cardWidth
        height: 152 * popupWidget.heightRates
        madeOnShow: popupWidget.tipsMadeOnShow
        onSigCloseAllWidget: Qt.quit()
    }
    TipQuestionCard {
        id: autoChangeIpView
        objectName: "autoChangeIpView"
        anchors.centerIn: parent
        width: popupWidget.cardWidth
        height: popupWidget.cardHeight
        madeOnShow: popupWidget.tipsMadeOnShow
        text: popupWidget.autoChangeIpFailMode ? "您掉线了,请检查网络状态再试" : "网络好像不太好，系统正在为您切换线路，请稍后…"
        barShown: !popupWidget.autoChangeIpFailMode
        rightText: "确定"
        onRightClicked: popupWidget.sigCloseAllWidget()
    }
    TipQuestionCard {
        id: loginErrorView
        objectName: "loginErrorView"
        anchors.centerIn: parent
        width: popupWidget.cardWidth
        height: popupWidget.cardHeight
        madeOnShow: popupWidget.tipsMadeOnShow
        title: "用户名密码错误"
        text: "验证错误，请重新登录"
        rightText: "确定"
        onRightClicked: popupWidget.sigCloseAllWidget()
    }
    TipQuestionCard {
        id: clearScreenView
        objectName: "clearScreenView"
        anchors.centerIn: parent
        width: popupWidget.cardWidth
        height: popupWidget.cardHeight
        madeOnShow: popupWidget.tipsMadeOnShow
        title: "清屏"
        text: "执行该操作将会清除当前所有内容! "
        leftText: "取消"
        rightText: "确定"
        onLeftClicked: { clearScreenView.visible = false; popupWidget.visible = false; }
        onRightClicked: {
            popupWidget.sigClearScreen();
            clearScreenView.visible = false;
            popupWidget.visible = false;
        }
    }
    TipQuestionCard {
        id: continueClassView
        objectName: "continueClassView"
        anchors.centerIn: parent
        width: popupWidget.cardWidth
        height: popupWidget.cardHeight
        madeOnShow: popupWidget.tipsMadeOnShow
        text: "您确认要继续上课吗？"
        leftText: "退出教室"
        rightText: "继续上课"
        onLeftClicked: {
            popupWidget.sigShowStartReminder();
            continueClassView.visible = false;
            popupWidget.visible = false;
            popupWidget.sigExitProject();
        }
        onRightClicked: {
            popupWidget.startLesson();
            continueClassView.visible = false;
            popupWidget.visible = false;
        }
    }
    TipQuestionCard {
        id: classBeginView
        objectName: "classBeginView"
        anchors.centerIn: parent
        width: popupWidget.cardWidth
        height: popupWidget.cardHeight
        madeOnShow: popupWidget.tipsMadeOnShow
        title: "您确认要开始上课吗？"
        textSize: 12
        textColor: "#999999"
        leftText: "取消"
        rightText: "确认"
        onLeftClicked: {
            popupWidget.sigShowStartReminder();
            classBeginView.visible = false;
            popupWidget.visible = false;
        }
        onRightClicked: {
            popupWidget.startLesson();
            classBeginView.visible = false;
            popupWidget.visible = false;
        }
    }
    TipQuestionCard {
        id: waitView
        objectName: "waitView"
        anchors.centerIn: parent
        width: popupWidget.cardWidth
        height: popupWidget.cardHeight
        text: "进入教室中…"
        barShown: true
        closeShown: true
        onCloseClicked: popupWidget.sigCloseAllWidget()
    }
    TipQuestionCard {
        id: courseWareView
        objectName: "courseWareView"
        anchors.centerIn: parent
        width: popupWidget.cardWidth
        height: popupWidget.cardHeight
        madeOnShow: popupWidget.tipsMadeOnShow
        text: "您确定要删除当前页面吗?"
        leftText: "取消"
        rightText: "确定"
        onLeftClicked: { courseWareView.visible = false; popupWidget.visible = false; }
        onRightClicked: {
            courseWareView.visible = false;
            popupWidget.visible = false;
            popupWidget.sigTipCourseWare();
        }
    }
}
