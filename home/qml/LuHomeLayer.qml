import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// The main layout and the dialogs of the home window, above its login page.
// The window makes this layer after the login page's first frame, so that
// the page is shown without waiting for them.
Item {
    id: home
    objectName: "homeLayer"
    // The home window (main.qml) and its services.
    property var window: null
    property var account: null
    property var reminders: null

    readonly property alias frame: frame
    readonly property alias roleView: roleView
    readonly property alias passwordView: passwordView
    readonly property alias exitTips: exitTips
    readonly property alias messageBox: messageBox
    readonly property alias loadingView: loadingView
    readonly property alias parentRemind: parentRemind
    readonly property alias personalCoach: personalCoach
    readonly property alias exitClassroomTips: exitClassroomTips
    readonly property alias massgeTips: massgeTips
    readonly property alias progressbar: progressOverlay
    readonly property alias classView: classView
    readonly property alias enterClassStatusTipView: statusTip
    readonly property alias askForLeaveView: leaveView
    readonly property alias networkTip: networkTip
    readonly property alias deviceTestPopup: deviceTestPopup
    readonly property alias deviceTestLoader: deviceTestLoader

    LuMainFrame {
        id: frame
        anchors.fill: parent
        visible: home.window.layout === "main"
        window: home.window
        lineTest: home.window.lineTestService
        account: home.account
        reminders: home.reminders
        onCloseClicked: home.window.requestQuit()
        onLogoutClicked: home.window.requestLogout()
        onPasswordClicked: passwordView.open(home.window.loginPassword)
        onContactClicked: personalCoach.visible = true
        onDeviceTestClicked: home.window.openDeviceTest()
        onSwitchRole: home.window.switchRole(text)
        onStageChosen: home.reminders.updateStage(type, name)
    }

    LuSelectParentOrStudentView {
        id: roleView
        onChosen: {
            home.window.isStudentUser = isStudent;
            home.window.openMain();
            frame.afterLogin();
            if (!isStudent && home.window.isFirstUsing)
                home.window.showParentReminder();
        }
    }

    LuUpdatePasswordControl {
        id: passwordView
        onUpdatePassword: home.account.updatePassword(oldPassword, newPassword)
    }

    LuExitTipsControl {
        id: exitTips
        onQuitConfirmed: home.window.quitProgram()
        onLogoutConfirmed: {
            home.account.stopLoginCheck();
            home.window.backToLogin("");
        }
    }

    LuMessageBox { id: messageBox }

    LuProgressbarControl { id: progressOverlay }

    LuClassIntoView { id: classView }
    LuEnterClassStatusTipView { id: statusTip; classView: classView }
    LuMassgeTipsControl { id: massgeTips }
    LuLoadingStatuesView { id: loadingView; onParentShown: home.window.showParentReminder() }

    LuAskForLeaveView {
        id: leaveView
        host: home.window
        account: home.account
        onAskForLeaveSuccess: frame.navigation.getActiveView()
    }
    LuHomePageParentRemindView {
        id: parentRemind
        onUnderstood: {
            home.window.isParentRemindHadShowed = true;
            home.window.saveCachedFlags();
        }
    }
    LuPersonalCoachView { id: personalCoach; linkManData: frame.linkManData }
    LuTipsExitClassroomView {
        id: exitClassroomTips
        // A back inside the web classroom asks with index -1: it only closes it.
        onConfirmed: {
            var w = home.window;
            var wasOpen = w.isDoviRerazPageOpen;
            var to = w.pendingNavigationIndex;
            w.pendingNavigationIndex = -1;
            w.sigDoviRerazReback();
            w.isDoviRerazPageOpen = false;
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
                lineTest: home.window.lineTestService
                internetStatus: home.window.interNetStatus
                internetDelay: home.window.interNetValue
                internetGrade: home.window.interNetGrade
                routerDelay: home.window.routingPing
                routerGrade: home.window.routingGrade
                wifiDeviceCount: home.window.wifiDevice
                onClosed: deviceTestPopup.close()
            }
        }
        Connections {
            target: home.window
            function onCheckInterNetSuccess() { if (deviceTestLoader.item) deviceTestLoader.item.interNetChecked(); }
        }
    }
}
