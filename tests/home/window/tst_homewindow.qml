import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.2

// The home window on fakes of its services: start, update dialog, login
// page, role choice, password change, expired login, exit and overlay.
TestCase {
    id: test
    name: "HomeWindow"
    property var window: null

    Component { id: spyComponent; SignalSpy { } }

    function open(info, version) {
        probe.reset();
        if (info !== undefined)
            probe.setContext("userInfo", info);
        if (version !== undefined)
            probe.setContext("version", version);
        var component = Qt.createComponent(homeQml + "main.qml");
        verify(component.status === Component.Ready, component.errorString());
        window = component.createObject(null);
        verify(window !== null);
        settle();
        probe.take();
        return window;
    }
    // The positioners lay out at the next frame.
    function settle() {
        var frames = spy(window, "frameSwapped");
        frames.wait(3000);
    }
    function cleanup() {
        if (window)
            window.destroy();
        window = null;
        wait(0);
        compare(probe.takeWarnings(), []);
    }
    function find(name) { return findChild(window.contentItem, name); }
    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, test, { target: target, signalName: signalName });
    }
    function login() {
        var view = find("loginView");
        view.userName = "13800000000";
        view.password = "pw-1";
        mouseClick(find("loginButton"));
        probe.account.teacherInfoChanged({ realName: "Real", nickName: "", userId: "900101", token: "tok",
                                           mobileNo: "138", headPicture: "" });
        probe.account.loginSucceed("登录成功");
    }

    function test_start() {
        open(["u", "p", "1", "0", "1", "0", "0"]);
        compare(window.title, "学生端V5.04.01.131");
        verify(window.visible);
        verify(window.flags & Qt.FramelessWindowHint);
        compare(window.layout, "login");
        verify(Math.abs(window.width - Screen.width / 1366 * 780) < 1);
        fuzzyCompare(window.widthRate, Screen.width * 0.8 / 966, 1e-9);
        fuzzyCompare(window.heightRate, window.widthRate / 1.5337, 1e-9);
        verify(find("loginView").visible);
        verify(!find("softwareView").visible);
    }

    function test_update_data() {
        return [
            { tag: "compulsory", status: 1, later: false },
            { tag: "optional", status: 0, later: true }
        ];
    }
    function test_update(data) {
        open([], { version: "5.05.00.140", update: true, status: data.status });
        compare(window.layout, "update");
        compare(find("updateVersion").text, "学生端v5.05.00.140");
        compare(find("updateHeadline").text, "软件有新版本！");
        var later = find("updateLaterButton");
        compare(later.enabled, data.later);
        if (data.later) {
            mouseClick(later);
            compare(probe.take(), ["updateFirmware false"]);
            compare(window.layout, "login");
            return;
        }
        mouseClick(later);
        compare(window.layout, "update");
        compare(probe.take(), []);
        mouseClick(find("updateNowButton"));
        compare(probe.take(), ["updateFirmware true"]);
        compare(find("updateHeadline").text, "软件更新中...");
        verify(find("updateBar").visible);
        probe.account.setDownValue(30, 60);
        compare(find("updateBar").value, 50);
        probe.account.setDownValue(60, 60);
        compare(find("updateBar").value, 100);
        verify(find("softwareView").visible);
        mouseClick(find("updateClose"));
        compare(probe.take(), ["doUplaodLogFile"]);
    }

    function test_loginFilledFromTheCache_data() {
        return [
            { tag: "password not remembered", info: ["u1", "secret", "0", "0", "1", "0", "0"],
              user: "u1", password: "", remember: false, student: true, first: false, parent: false, leave: false },
            { tag: "remembered parent", info: ["u2", "secret", "1", "0", "0", "1", "1"],
              user: "u2", password: "secret", remember: true, student: false, first: false, parent: true, leave: true },
            { tag: "no cache", info: [],
              user: "", password: "", remember: false, student: true, first: true, parent: false, leave: false },
            { tag: "short line", info: ["u3"],
              user: "u3", password: "", remember: false, student: true, first: false, parent: false, leave: false },
            { tag: "non-text elements", info: [7, null, {}, [1], 1, true],
              user: "7", password: "", remember: false, student: true, first: false, parent: false, leave: false },
            { tag: "missing first element", info: [null, "x", "1"],
              user: "", password: "", remember: false, student: true, first: true, parent: false, leave: false }
        ];
    }
    function test_loginFilledFromTheCache(data) {
        open(data.info);
        var view = find("loginView");
        compare(view.userName, data.user);
        compare(view.password, data.password);
        compare(view.rememberPassword, data.remember);
        compare(window.isStudentUser, data.student);
        compare(window.isFirstUsing, data.first);
        compare(window.isParentRemindHadShowed, data.parent);
        compare(window.isAskForLeaveViewHasBeShowed, data.leave);
    }

    function test_autoLogin_data() {
        return [
            { tag: "logs in after 3000 ms", info: ["u", "pw", "1", "1", "1"], message: "", logs: true },
            { tag: "no user name", info: ["", "pw", "1", "1", "1"], message: "请您输入用户名", logs: false },
            { tag: "no password", info: ["u", "pw", "0", "1", "1"], message: "请您输入密码", logs: false }
        ];
    }
    function test_autoLogin(data) {
        open(data.info);
        var timer = findChild(find("loginView"), "autoLoginTimer");
        compare(timer.interval, 3000);
        compare(find("loginMessage").text, data.message);
        compare(timer.running, data.logs);
        if (data.logs) {
            tryCompare(timer, "running", false, 5000);
            compare(probe.take(), ["login u pw"]);
            // Switching it off before the time stops the login.
            find("loginView").loginEnded("");
            find("autoLoginBox").checked = false;
            find("autoLoginBox").checked = true;
            verify(timer.running);
            find("autoLoginBox").checked = false;
            verify(!timer.running);
        }
    }

    function test_loginWorkingAndFailed() {
        open([]);
        var view = find("loginView");
        var button = find("loginButton");
        verify(!button.enabled);
        view.userName = "u";
        verify(!button.enabled);
        view.password = "p";
        verify(button.enabled);
        compare(button.text, "登 录");
        mouseClick(button);
        compare(probe.take(), ["login u p"]);
        compare(button.text, "登录中");
        tryCompare(button, "text", "登录中.", 1000);
        tryCompare(button, "text", "登录中..", 1000);
        tryCompare(button, "text", "登录中...", 1000);
        tryCompare(button, "text", "登录中", 1000);
        probe.account.loginFailed("密码错误");
        compare(find("loginMessage").text, "密码错误");
        compare(button.text, "登 录");
    }

    function test_links() {
        open([]);

        mouseClick(find("forgetPassword"));
        mouseClick(find("signUp"));
        compare(probe.urls, ["https://web.test/forget", "https://web.test/signup"]);
    }

    function test_firstLoginChoosesTheRole_data() {
        return [
            { tag: "closed counts as student", action: "close", student: true },
            { tag: "student preselected", action: "confirm", student: true },
            { tag: "parent", action: "parent", student: false }
        ];
    }
    function test_firstLoginChoosesTheRole(data) {
        open([]);
        login();
        var role = find("roleView");
        verify(role.visible);
        verify(find("studentChoice").checked);
        compare(window.layout, "login");
        if (data.action === "close")
            mouseClick(findChild(role, "dialogClose"));
        else {
            if (data.action === "parent")
                mouseClick(find("parentChoice"));
            mouseClick(find("roleConfirm"));
        }
        verify(!role.visible);
        compare(window.isStudentUser, data.student);
        compare(window.layout, "main");
        compare(window.userId, "900101");
        compare(window.exitRequest, true);
    }

    function test_loginSavesTheCache() {
        open(["13800000000", "pw-1", "0", "0", "1", "1", "0"]);
        login();
        var calls = probe.take();
        compare(calls[0], "login 13800000000 pw-1");
        compare(calls[1], "saveUserInfo 13800000000,pw-1,0,0,1,1,0");
        compare(window.layout, "main");
        compare(window.userName, "13800000000");
        // Not remembered: the field is cleared.
        compare(find("loginView").password, "");
    }

    function test_fiveLogoClicks_data() {
        return [
            { tag: "five quick clicks", pauseAfter: -1, raised: 1 },
            { tag: "a long pause after the third", pauseAfter: 3, raised: 0 }
        ];
    }
    function test_fiveLogoClicks(data) {
        open([]);
        var view = find("loginView");
        var raised = spy(view, "stageEntrance");
        var logo = find("loginLogo");
        for (var i = 1; i <= 5; ++i) {
            mouseClick(logo);
            if (i === data.pauseAfter)
                tryCompare(view, "logoGapActive", false, 3000);
        }
        compare(raised.count, data.raised);
    }

    function test_passwordChange_data() {
        return [
            { tag: "wrong current", current: "bad", fresh: "n1", again: "n1", message: "当前密码不正确", sent: false },
            { tag: "empty new first", current: "bad", fresh: "", again: "", message: "请输入新密码", sent: false },
            { tag: "empty repetition", current: "pw-1", fresh: "n1", again: "", message: "请再次输入新密码", sent: false },
            { tag: "different repetition", current: "pw-1", fresh: "n1", again: "n2", message: "再次输入密码不一致!", sent: false },
            { tag: "sent", current: "pw-1", fresh: "n1", again: "n1", message: "", sent: true }
        ];
    }
    function test_passwordChange(data) {
        open(["13800000000", "", "0", "0", "1", "1", "0"]);
        login();
        probe.take();
        var view = find("passwordView");
        view.open(window.loginPassword);
        verify(view.visible);
        findChild(view, "currentPassword").text = data.current;
        findChild(view, "newPassword").text = data.fresh;
        findChild(view, "repeatPassword").text = data.again;
        mouseClick(findChild(view, "passwordConfirm"));
        compare(findChild(view, "passwordMessage").text, data.message);
        compare(probe.take(), data.sent ? ["updatePassword pw-1 n1"] : []);
        compare(view.visible, !data.sent);
        // Opening again clears fields and message.
        view.open("pw-1");
        compare(findChild(view, "currentPassword").text, "");
        compare(findChild(view, "passwordMessage").text, "");
    }

    function test_expiredLogin() {
        open(["u", "pw", "1", "0", "1", "1", "0"]);
        login();
        compare(window.layout, "main");
        window.enterClassRoom = false;
        probe.account.sigTokenFail();
        compare(window.layout, "login");
        compare(find("loginMessage").text, "登录已过期,请重新登录!");
        compare(window.exitRequest, false);
        compare(window.enterClassRoom, true);
        // Remembered: the password stays.
        compare(find("loginView").password, "pw-1");
    }

    function test_cancelQuitThenLogout() {
        open(["u", "pw", "1", "0", "1", "1", "0"]);
        login();
        probe.take();
        mouseClick(find("frameClose"));
        var tips = find("exitTips");
        verify(tips.visible);
        compare(tips.appExit, true);
        mouseClick(find("exitCancel"));
        verify(!tips.visible);
        window.requestLogout();
        verify(tips.visible);
        compare(tips.appExit, false);
        mouseClick(find("exitConfirm"));
        compare(probe.take(), ["stopLoginCheck"]);
        compare(window.layout, "login");
        compare(window.exitRequest, false);
        verify(window.visible);
    }

    function test_messageBox() {
        open([]);
        window.classView.show("正在进入教室...");
        window.showMessageBox("服务器错误");
        verify(!window.classView.visible);
        verify(find("messageBox").visible);
        compare(find("messageBoxText").text, "服务器错误");
        mouseClick(find("messageBoxOk"));
        verify(!find("messageBox").visible);
    }

    function test_overlayPercent_data() {
        return [
            { tag: "at the maximum", current: 200, maximum: 200, text: "100%" },
            { tag: "whole part", current: 199, maximum: 200, text: "99%" },
            { tag: "a third", current: 1, maximum: 3, text: "33%" },
            { tag: "nothing yet", current: 0, maximum: 200, text: "0%" }
        ];
    }
    function test_overlayPercent(data) {
        open([]);
        var overlay = find("progressOverlay");
        overlay.maximum = data.maximum;
        overlay.current = data.current;
        compare(findChild(overlay, "progressPercent").text, data.text);
    }

    function test_lineValuesReachTheWindow() {
        open([]);
        var checked = spy(window, "checkInterNetSuccess");
        probe.lines.sigCurrentInternetStatus(3);
        probe.lines.sigCurrentNetworkStatus(2, 88);
        probe.lines.sigWifiDeviceCount(4);
        probe.lines.sigCurrentRoutingValue(1, 300);
        compare(window.interNetStatus, 3);
        compare(window.interNetGrade, 2);
        compare(window.interNetValue, 88);
        compare(window.wifiDevice, 4);
        compare(window.routingGrade, 1);
        compare(window.routingPing, 300);
        compare(checked.count, 1);
    }
}
