import QtQuick 2.12

// Every modal prompt of the teacher's classroom, driven by setPopupWidget(code).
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
    property alias kickOutText: kickOutView.message
    property alias waitText: waitView.message
    property alias classBeginNote: classBeginView.message
    property bool autoChangeIpFailMode: false
    property alias hideTimerRunning: hideTimer.running

    signal sigCloseAllWidget()
    signal sigExitProject()
    signal startLesson()
    signal sigClearScreen()
    signal sigTipCourseWare()
    signal sigFinishClass()

    visible: false
    hoverEnabled: true
    Rectangle {
        anchors.fill: parent
        color: "#808080"
        opacity: 0.6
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
        if (code === "createRoomFail") {
            hideAll();
            waitView.visible = false;
            kickOutView.message = "加入音视频通道失败，请退出重试";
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
                waitView.message = waitTextFor(code);
                show(waitView);
            } else {
                waitView.visible = false;
            }
            return;
        }
        hideTimer.stop();
        hideAll();
        if (code === "autoConnectionNetwork") {
            waitView.message = waitTextFor(code);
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
            classBeginView.message = code === "5" ? "注:当前教室内如有操作将被清空" : "当前课程可以接着之前内容继续进行";
            show(classBeginView);
        } else if (code === "0") {
            waitView.visible = false;
            show(loginErrorView);
        } else if (code === "1") {
            waitWidgetContent = "1";
            waitView.message = waitTextFor(code);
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
            kickOutView.message = "当前账号在其他设备进入教室，您已被迫退出";
            show(kickOutView);
        } else if (code === "LoadLessonFail") {
            kickOutView.message = "获取讲义失败，请您重新进入教室!";
            show(kickOutView);
        }
    }

    TipPrompt {
        id: exitRoomView
        message: "您准备要下课还是休息？"
        leftText: "下课"
        rightText: "休息"
        onLeftClicked: popupWidget.sigFinishClass()
        onRightClicked: popupWidget.sigExitProject()
        Text {
            text: "×"
            anchors.right: parent.right
            anchors.rightMargin: 10
            font.pixelSize: 20
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    exitRoomView.visible = false;
                    popupWidget.visible = false;
                }
            }
        }
    }
    TipPrompt {
        id: kickOutView
        message: "当前账号在其他设备进入教室，您已被迫退出"
        rightText: "知道了"
        onRightClicked: Qt.quit()
    }
    TipPrompt {
        id: autoChangeIpView
        message: popupWidget.autoChangeIpFailMode ? "您掉线了,请检查网络状态再试" : "网络好像不太好，系统正在为您切换线路，请稍后…"
        rightText: popupWidget.autoChangeIpFailMode ? "确定" : ""
        onRightClicked: popupWidget.sigCloseAllWidget()
    }
    TipPrompt {
        id: loginErrorView
        title: "用户名密码错误"
        message: "验证错误，请重新登录"
        rightText: "确定"
        onRightClicked: popupWidget.sigCloseAllWidget()
    }
    TipPrompt {
        id: clearScreenView
        title: "清屏"
        message: "执行该操作将会清除当前所有内容! "
        leftText: "取消"
        rightText: "确定"
        onLeftClicked: { clearScreenView.visible = false; popupWidget.visible = false; }
        onRightClicked: {
            popupWidget.sigClearScreen();
            clearScreenView.visible = false;
            popupWidget.visible = false;
        }
    }
    TipPrompt {
        id: continueClassView
        message: "您确认要继续上课吗？"
        leftText: "退出教室"
        rightText: "继续上课"
        onLeftClicked: {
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
    TipPrompt {
        id: classBeginView
        title: "您确认要开始上课吗？"
        leftText: "取消"
        rightText: "确认"
        onLeftClicked: { classBeginView.visible = false; popupWidget.visible = false; }
        onRightClicked: {
            popupWidget.startLesson();
            classBeginView.visible = false;
            popupWidget.visible = false;
        }
    }
    TipPrompt {
        id: waitView
        message: "进入教室中…"
        rightText: "关闭"
        onRightClicked: popupWidget.sigCloseAllWidget()
    }
    TipPrompt {
        id: courseWareView
        message: "您确定要删除当前页面吗?"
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
