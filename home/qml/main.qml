import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import LuAccountManagerAdapter 1.0
import PingThreadManagerAdapter 1.0
import LuMassgeRemindManager 1.0
import "Configuration.js" as Cfg

// The home window: update dialog, login page or main layout, one at a time,
// with the account dialogs on top. Other pages read its properties.
Window {
    id: mainWindow
    objectName: "mainWindow"
    flags: Qt.FramelessWindowHint | Qt.Window
    color: "transparent"
    visible: false

    // Login values.
    property string userId: ""
    property string token: ""
    property string nickName: ""
    property string headPicture: ""
    property string mobileNo: ""
    property string userName: ""
    property string loginPassword: ""

    property bool isStudentUser: true
    property bool isFirstUsing: false
    property bool isParentRemindHadShowed: false
    property bool isAskForLeaveViewHasBeShowed: false
    property bool exitRequest: false
    property bool enterClassRoom: true
    property bool requstStatus: false
    property bool isDoviRerazPageOpen: false
    property int currentDoviRerazIndex: 3
    property bool isPlatform: true
    property int debugNetType: -1
    property string debugStage: ""

    // The line test's last values.
    property int interNetStatus: 4
    property int interNetValue: 0
    property int interNetGrade: 3
    property int routingPing: 0
    property int routingGrade: 0
    property int wifiDevice: 0

    readonly property real widthRate: Screen.width * 0.8 / 966
    readonly property real heightRate: widthRate / 1.5337
    // "update", "login" or "main".
    property string layout: ""
    // The index a small-group page asked to go to when left.
    property int pendingNavigationIndex: -1
    // The web view of the small-group pages; empty: the pages' own.
    property string webViewSource: ""

    // The shared views the pages drive.
    readonly property alias massgeTips: massgeTips
    readonly property alias progressbar: progressOverlay
    readonly property alias classView: classView
    readonly property alias enterClassStatusTipView: statusTip
    readonly property alias askForLeaveView: leaveView
    readonly property var navigation: frame.navigation
    readonly property alias remindManager: remindMgr
    readonly property alias networkTip: networkTip
    readonly property var lineTestService: lineTest
    readonly property alias deviceTestPopup: deviceTestPopup
    readonly property alias deviceTestLoader: deviceTestLoader

    signal transferPage(int index, int subIndex)
    signal checkInterNetSuccess()
    signal sigDoviRerazReback()

    function centre() {
        x = (Screen.width - width) / 2;
        y = (Screen.height - height) / 2;
    }
    function showUpdateFrimeWare() {
        layout = "update";
        width = 430 * widthRate;
        height = 440 * heightRate;
        centre();
    }
    function showLoginWindow() {
        layout = "login";
        width = Screen.width / 1366 * 780;
        height = Screen.width / 1366 * 460;
        centre();
    }
    function showMainWindow() {
        layout = "main";
        width = Screen.width * 0.8;
        height = width / 1.778;
        centre();
    }
    function showMessageBox(text) {
        classView.visible = false;
        messageBox.show(text);
    }
    function quitProgram() {
        accountMgr.doUplaodLogFile();
        mainWindow.close();
        Qt.quit();
    }
    function clearPasswordUnlessRemembered() {
        if (!loginView.rememberPassword)
            loginView.password = "";
    }
    function cachedFlag(index) {
        return typeof userInfo !== "undefined" && userInfo && userInfo.length > index
            && String(userInfo[index]) === "1";
    }
    function fillLogin() {
        var info = (typeof userInfo !== "undefined" && userInfo && userInfo.length !== undefined) ? userInfo : [];
        if (info.length < 1 || info[0] === undefined || info[0] === null) {
            isFirstUsing = true;
            isParentRemindHadShowed = false;
            isAskForLeaveViewHasBeShowed = false;
            return;
        }
        loginView.userName = String(info[0]);
        var remembered = cachedFlag(2);
        loginView.password = remembered && info.length > 1 && info[1] !== undefined && info[1] !== null
            ? String(info[1]) : "";
        loginView.rememberPassword = remembered;
        isStudentUser = info.length > 4 ? cachedFlag(4) : true;
        isParentRemindHadShowed = cachedFlag(5);
        isAskForLeaveViewHasBeShowed = cachedFlag(6);
        loginView.autoLogin = cachedFlag(3);
    }
    function continueStart() {
        frame.createEntries();
        showLoginWindow();
        fillLogin();
    }
    function openMain() {
        frame.openFirstPage();
        showMainWindow();
    }
    // Back to the login page: after a logout or an expired login.
    function backToLogin(message) {
        frame.resetAfterLogout();
        exitRequest = false;
        enterClassRoom = true;
        isDoviRerazPageOpen = false;
        clearPasswordUnlessRemembered();
        loginView.loginEnded(message);
        showLoginWindow();
    }
    function requestLogout() { exitTips.open(false); }
    function askLoginStatus() { accountMgr.getUserLoginStatus(); }
    function askForLeave(lesson, free) { leaveView.open(lesson.lessonId, !free); }
    function saveCachedFlags() {
        var info = accountMgr.getUserLoginInfo() || [];
        var at = function(i) { return info.length > i && info[i] !== undefined && info[i] !== null ? String(info[i]) : ""; };
        accountMgr.saveUserInfo(at(0), at(1), Number(at(2)) === 1 ? 1 : 0, Number(at(3)) === 1 ? 1 : 0,
                                isStudentUser ? 1 : 0, isParentRemindHadShowed ? 1 : 0,
                                isAskForLeaveViewHasBeShowed ? 1 : 0);
    }
    // The settings menu's role switch: the new role kept in the cached login.
    function switchRole(text) {
        loadingView.changeUser("正在" + text);
        isStudentUser = !isStudentUser;
        saveCachedFlags();
        accountMgr.upLoadChangeRoleEvent(text);
    }
    function showParentReminder() {
        if (!isParentRemindHadShowed)
            parentRemind.visible = true;
    }
    // A reminder's "查看": mark it read, open the lesson list on its lesson.
    function openRemindLesson(lessonId, remindId) {
        requstStatus = true;
        remindMgr.getRemindTag([remindId]);
        frame.navigation.keyWord = lessonId === undefined || lessonId === null ? "" : String(lessonId);
        remindMgr.getRemind(2, 1);
        frame.navigation.setActiveView(1, 0);
    }
    function openLessonList(lessonId) {
        requstStatus = true;
        frame.navigation.keyWord = lessonId === undefined || lessonId === null ? "" : String(lessonId);
        frame.navigation.setActiveView(1, 0);
    }
    function askLeaveDoviReraz(index) {
        pendingNavigationIndex = index;
        exitClassroomTips.visible = true;
    }
    // The menu bar's network button: the tip with the current grade, kind and delay.
    function showNetworkTip(grade, kind, value) {
        networkTip.grade = grade;
        networkTip.internetStatus = kind;
        networkTip.delay = value;
        networkTip.open();
    }
    function openDeviceTest() {
        deviceTestLoader.active = true;
        deviceTestPopup.open();
        deviceTestLoader.item.open();
    }
    // The web classroom's full-screen request: full screen, and back to maximised.
    function webFullScreen(on) {
        if (on)
            showFullScreen();
        else
            showMaximized();
    }
    function requestQuit() { exitTips.open(true); }

    Component.onCompleted: {
        visible = true;
        title = "学生端V" + appversion;
        if (typeof version !== "undefined" && version && version.update === true) {
            updateView.versionText = version.version === undefined ? "" : String(version.version);
            updateView.compulsory = version.status !== 0;
            showUpdateFrimeWare();
            return;
        }
        continueStart();
    }

    LuAccountManagerAdapter {
        id: accountMgr
        onLoginSucceed: {
            accountMgr.saveUserInfo(loginView.userName, loginView.password, loginView.rememberPassword ? 1 : 0,
                                    loginView.autoLogin ? 1 : 0, isStudentUser ? 1 : 0,
                                    isParentRemindHadShowed ? 1 : 0, isAskForLeaveViewHasBeShowed ? 1 : 0);
            userName = loginView.userName;
            loginPassword = loginView.password;
            loginView.loginEnded("");
            if (isFirstUsing) {
                roleView.open();
            } else {
                openMain();
                frame.afterLogin();
            }
            exitRequest = true;
            clearPasswordUnlessRemembered();
        }
        onLoginFailed: loginView.loginEnded(message)
        onTeacherInfoChanged: {
            var info = teacherInfo || {};
            var name = info.nickName ? String(info.nickName) : (info.realName ? String(info.realName) : "");
            frame.setUser(name, info.headPicture ? String(info.headPicture) : "");
            userId = info.userId === undefined ? "" : String(info.userId);
            token = info.token === undefined ? "" : String(info.token);
            nickName = info.nickName === undefined ? "" : String(info.nickName);
            mobileNo = info.mobileNo === undefined ? "" : String(info.mobileNo);
            headPicture = info.headPicture === undefined ? "" : String(info.headPicture);
        }
        onLinkManInfo: frame.setLinkMan(linkManData)
        onUpdatePasswordChanged: {
            clearPasswordUnlessRemembered();
            showLoginWindow();
        }
        onSigTokenFail: {
            frame.navigation.messageCount = 0;
            exitTips.visible = false;
            backToLogin("登录已过期,请重新登录!");
        }
        onSetDownValue: updateView.setDownValue(min, max)
    }

    LuMassgeRemindManager {
        id: remindMgr
        onRemindChange: frame.setRemindData(remindData)
        onRemindNewChange: frame.setRemindData(remindNew)
        onSigStageInfo: {
            debugNetType = netType;
            debugStage = stageInfo;
        }
    }

    PingThreadManagerAdapter {
        id: lineTest
        onSigCurrentInternetStatus: {
            interNetStatus = internetStatus;
            frame.setNetworkKind(internetStatus);
        }
        onSigCurrentNetworkStatus: {
            interNetValue = netValue;
            interNetGrade = netStatus;
            frame.setNetworkGrade(netStatus, netValue === undefined ? 0 : netValue);
        }
        onSigWifiDeviceCount: wifiDevice = count
        onSigCurrentRoutingValue: {
            routingPing = routingValue;
            routingGrade = netStatus;
            checkInterNetSuccess();
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"

        LuSoftWareView {
            id: updateView
            anchors.fill: parent
            visible: mainWindow.layout === "update"
            onUpdateNow: accountMgr.updateFirmware(true)
            onUpdateLater: {
                accountMgr.updateFirmware(false);
                continueStart();
            }
            onCloseClicked: quitProgram()
        }

        LuLoginView {
            id: loginView
            anchors.fill: parent
            visible: mainWindow.layout === "login"
            onLoginRequested: accountMgr.login(userName, password)
            onMinimizeClicked: mainWindow.showMinimized()
            onCloseClicked: quitProgram()
            onStageEntrance: frame.openStagePrompt()
        }

        LuMainFrame {
            id: frame
            anchors.fill: parent
            visible: mainWindow.layout === "main"
            window: mainWindow
            lineTest: lineTest
            account: accountMgr
            reminders: remindMgr
            onCloseClicked: requestQuit()
            onLogoutClicked: requestLogout()
            onPasswordClicked: passwordView.open(mainWindow.loginPassword)
            onContactClicked: personalCoach.visible = true
            onDeviceTestClicked: openDeviceTest()
            onSwitchRole: mainWindow.switchRole(text)
            onStageChosen: remindMgr.updateStage(type, name)
        }

        LuSelectParentOrStudentView {
            id: roleView
            onChosen: {
                isStudentUser = isStudent;
                openMain();
                frame.afterLogin();
                if (!isStudent && isFirstUsing)
                    showParentReminder();
            }
        }

        LuUpdatePasswordControl {
            id: passwordView
            onUpdatePassword: accountMgr.updatePassword(oldPassword, newPassword)
        }

        LuExitTipsControl {
            id: exitTips
            onQuitConfirmed: quitProgram()
            onLogoutConfirmed: {
                accountMgr.stopLoginCheck();
                backToLogin("");
            }
        }

        LuMessageBox { id: messageBox }

        LuProgressbarControl { id: progressOverlay }

        LuClassIntoView { id: classView }
        LuEnterClassStatusTipView { id: statusTip; classView: classView }
        LuMassgeTipsControl { id: massgeTips }
        LuLoadingStatuesView { id: loadingView; onParentShown: showParentReminder() }

        LuAskForLeaveView {
            id: leaveView
            host: mainWindow
            account: accountMgr
            onAskForLeaveSuccess: frame.navigation.getActiveView()
        }
        LuHomePageParentRemindView {
            id: parentRemind
            onUnderstood: {
                isParentRemindHadShowed = true;
                saveCachedFlags();
            }
        }
        LuPersonalCoachView { id: personalCoach; linkManData: frame.linkManData }
        LuTipsExitClassroomView {
            id: exitClassroomTips
            // A back inside the web classroom asks with index -1: it only closes it.
            onConfirmed: {
                var wasOpen = isDoviRerazPageOpen;
                var to = pendingNavigationIndex;
                pendingNavigationIndex = -1;
                sigDoviRerazReback();
                isDoviRerazPageOpen = false;
                if (wasOpen && to >= 0)
                    frame.navigation.setActiveView(to, 0);
            }
        }

        Popup {
            id: networkTip
            objectName: "networkTip"
            property alias grade: networkTipView.grade
            property alias internetStatus: networkTipView.internetStatus
            property alias delay: networkTipView.delay
            x: parent.width - width - 160
            y: Cfg.titleHeight
            padding: 0
            background: Item { }
            LuTipNetworkView { id: networkTipView; objectName: "networkTipView" }
        }

        // The device test makes its engine only when first opened.
        Popup {
            id: deviceTestPopup
            objectName: "deviceTestPopup"
            modal: true
            closePolicy: Popup.NoAutoClose
            anchors.centerIn: parent
            padding: 0
            background: Item { }
            Loader {
                id: deviceTestLoader
                objectName: "deviceTestLoader"
                active: false
                sourceComponent: LuDevicetesting {
                    objectName: "deviceTest"
                    lineTest: mainWindow.lineTestService
                    internetStatus: mainWindow.interNetStatus
                    internetDelay: mainWindow.interNetValue
                    internetGrade: mainWindow.interNetGrade
                    routerDelay: mainWindow.routingPing
                    routerGrade: mainWindow.routingGrade
                    wifiDeviceCount: mainWindow.wifiDevice
                    onClosed: deviceTestPopup.close()
                }
            }
            Connections {
                target: mainWindow
                function onCheckInterNetSuccess() { if (deviceTestLoader.item) deviceTestLoader.item.interNetChecked(); }
            }
        }
    }
}
