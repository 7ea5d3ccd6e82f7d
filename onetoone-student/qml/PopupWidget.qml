import QtQuick 2.7

// The popup layer of the student's window: the waiting view, the notices
// and the dialogs the board's prompt codes call for. While a dialog that
// ends the program is up nothing else gets in; while the address-change
// view is up only its own codes do.
Item {
    id: popupWidget
    property var board: null
    property var channel: null
    property var curriculum: null
    property int popupMs: 3000
    // The shown popup ("" none) and its text.
    property string current: "waiting"
    property string message: qsTr("进入教室中…")
    property bool blocking: false
    property bool addressView: false
    property string addressState: ""
    property bool passClicks: false

    signal tip(string text)
    signal freeMode()
    signal ratingRequested()
    signal classTimerRestart()
    signal pagePermissionChanged()
    signal programEnds()

    visible: current !== ""

    function studentType() {
        return curriculum ? curriculum.getCurrentUserType() : "";
    }

    // Every way out of the program goes here.
    function endProgram() {
        if (board)
            board.disconnectSocket();
        programEnds();
        if (channel)
            channel.closeAlllWidget();
    }

    function show(name, text) {
        current = name;
        message = text;
        passClicks = false;
    }

    function hide() {
        current = "";
        message = "";
    }

    function showTimed(name, text, thenEnd) {
        show(name, text);
        timedClose.endsAfter = thenEnd;
        timedClose.restart();
    }

    function showBlocking(name, text) {
        show(name, text);
        blocking = true;
    }

    function setPopupWidget(code) {
        var addressCodes = ["showAutoChangeIpview", "autoChangeIpSuccess", "autoChangeIpFail"];
        // The lesson's end passes any dialog: nothing else would end the program.
        var ends = code === "63" || code === "67";
        if (blocking && !ends)
            return;
        if (addressView && addressCodes.indexOf(code) < 0 && !ends)
            return;
        if (ends) {
            blocking = false;
            addressView = false;
        }
        switch (code) {
        case "0": showBlocking("loginError", qsTr("登录失败，请退出重新进入")); break;
        case "1": show("waiting", qsTr("正在同步上课记录...")); break;
        case "2":
            if (studentType() === "A")
                hide();
            else
                show("waiting", qsTr("请求进入教室..."));
            break;
        case "6": if (current === "waiting") hide(); break;
        case "22": tip(qsTr("当前是自由操作模式只允许翻页!")); freeMode(); break;
        case "23": tip(qsTr("当前是自由操作模式，开始上课后操作记录会被清空哦!")); break;
        case "56":
            if (board)
                board.selectWidgetType(2);
            ratingRequested();
            break;
        case "63": showTimed("leaving", qsTr("正在离开教室，稍后可以回来继续上课哦！"), true); break;
        case "64": showTimed("cannotLeave", qsTr("暂时不能离开，请认真听讲"), false); break;
        case "65":
            if (studentType() === "A")
                ratingRequested();
            else
                show("leaveNotice", qsTr("课程结束请") + qsTr("退出教室"));
            break;
        case "66": if (current === "waiting") hide(); classTimerRestart(); break;
        case "67": endProgram(); break;
        case "70": tip(qsTr("翻页请求已获得!")); pagePermissionChanged(); break;
        case "71": tip(qsTr("这一页还没讲完，先认真听讲吧!")); pagePermissionChanged(); break;
        case "72": tip(qsTr("老师收回权限!")); pagePermissionChanged(); break;
        case "80": showBlocking("kickOut", qsTr("当前账号在其他设备进入教室，您已被迫退出")); break;
        case "startclass": showTimed("teacherBack", qsTr("老师回来啦，现在继续上课"), false); break;
        case "noselectpower":
            showTimed("noPower", qsTr("没有操作权限，暂不能操作啦"), false);
            passClicks = true;
            break;
        case "getLessonListFail": showBlocking("fatal", qsTr("课件加载失败，请退出教室重新进入")); break;
        case "createRoomFail": showBlocking("fatal", qsTr("加入音视频通道失败，请退出重试")); break;
        case "showAutoChangeIpview":
            addressView = true;
            addressState = "changing";
            show("address", qsTr("正在为您切换线路..."));
            break;
        case "autoChangeIpSuccess":
            addressState = "success";
            addressClose.restart();
            break;
        case "autoChangeIpFail":
            addressView = true;
            addressState = "fail";
            show("address", qsTr("线路切换失败，请检查网络"));
            break;
        default:
            break;
        }
    }

    Timer {
        id: timedClose
        property bool endsAfter: false
        interval: popupWidget.popupMs
        onTriggered: {
            popupWidget.hide();
            if (endsAfter)
                popupWidget.endProgram();
        }
    }
    Timer {
        id: addressClose
        interval: popupWidget.popupMs
        onTriggered: {
            popupWidget.addressView = false;
            popupWidget.addressState = "";
            popupWidget.hide();
        }
    }

    Rectangle {
        anchors.fill: parent
        color: popupWidget.passClicks ? "transparent" : "#99000000"
        MouseArea {
            anchors.fill: parent
            enabled: !popupWidget.passClicks
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: Math.max(360, popupText.implicitWidth + 60)
        height: popupWidget.blocking ? 180 : 100
        radius: 8
        color: "#ffffff"
        Text {
            id: popupText
            anchors.centerIn: parent
            anchors.verticalCenterOffset: popupWidget.blocking ? -24 : 0
            text: popupWidget.message
            font.pixelSize: 18
            color: "#333333"
        }
        Rectangle {
            visible: popupWidget.blocking
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            width: 120
            height: 36
            radius: 18
            color: "#ff5000"
            Text { anchors.centerIn: parent; text: qsTr("确定"); color: "#ffffff"; font.pixelSize: 16 }
            MouseArea { anchors.fill: parent; onClicked: popupWidget.endProgram() }
        }
    }
}
