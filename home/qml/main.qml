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

    // The main layout and the dialogs: made right after the first frame of
    // the login page, so that the page shows without waiting for them.
    readonly property var frame: layer.item ? layer.item.frame : null
    readonly property var roleView: layer.item ? layer.item.roleView : null
    readonly property var passwordView: layer.item ? layer.item.passwordView : null
    readonly property var exitTips: layer.item ? layer.item.exitTips : null
    readonly property var messageBox: layer.item ? layer.item.messageBox : null
    readonly property var loadingView: layer.item ? layer.item.loadingView : null
    readonly property var parentRemind: layer.item ? layer.item.parentRemind : null
    readonly property var personalCoach: layer.item ? layer.item.personalCoach : null
    readonly property var exitClassroomTips: layer.item ? layer.item.exitClassroomTips : null

    // The shared views the pages drive.
    readonly property var massgeTips: layer.item ? layer.item.massgeTips : null
    readonly property var progressbar: layer.item ? layer.item.progressbar : null
    readonly property var classView: layer.item ? layer.item.classView : null
    readonly property var enterClassStatusTipView: layer.item ? layer.item.enterClassStatusTipView : null
    readonly property var askForLeaveView: layer.item ? layer.item.askForLeaveView : null
    readonly property var navigation: frame ? frame.navigation : null
    readonly property alias remindManager: remindMgr
    readonly property var networkTip: layer.item ? layer.item.networkTip : null
    readonly property var lineTestService: lineTest
    readonly property var deviceTestPopup: layer.item ? layer.item.deviceTestPopup : null
    readonly property var deviceTestLoader: layer.item ? layer.item.deviceTestLoader : null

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
        if (frame)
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
    function askForLeave(lesson, free) { askForLeaveView.open(lesson.lessonId, !free); }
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

    // Once the first frame is out (not inside its signal, which the frame's
    // own watchers wait for), or after a while for a window never drawn.
    function makeLayer() {
        if (!layer.item)
            layer.setSource("LuHomeLayer.qml", { window: mainWindow, account: accountMgr, reminders: remindMgr });
    }
    onFrameSwapped: if (!layer.item) Qt.callLater(makeLayer)
    Timer { interval: 2000; running: !layer.item; onTriggered: mainWindow.makeLayer() }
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
            if (frame)
                frame.setNetworkKind(internetStatus);
        }
        onSigCurrentNetworkStatus: {
            interNetValue = netValue;
            interNetGrade = netStatus;
            if (frame)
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

        Loader {
            id: layer
            anchors.fill: parent
            onLoaded: {
                frame.setNetworkKind(interNetStatus);
                frame.setNetworkGrade(interNetGrade, interNetValue);
                if (layout !== "update")
                    frame.createEntries();
            }
        }
    }
}
