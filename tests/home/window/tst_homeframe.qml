import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.2

// The main layout on fakes: navigation, refresh, settings menu, role
// switch, reminders, the leave dialog and the hidden environment page.
TestCase {
    id: test
    name: "HomeFrame"
    property var window: null

    Component { id: spyComponent; SignalSpy { } }

    function open(info) {
        probe.reset();
        probe.setContext("userInfo", info === undefined ? ["13800000000", "pw-1", "1", "0", "1", "1", "1"] : info);
        probe.loginInfo = info === undefined ? ["13800000000", "pw-1", "1", "0", "1", "1", "1"] : info;
        var component = Qt.createComponent(homeQml + "main.qml");
        verify(component.status === Component.Ready, component.errorString());
        window = component.createObject(null, { webViewSource: fakeWebView });
        verify(window !== null);
        spy(window, "frameSwapped").wait(3000);
        probe.take();
        return window;
    }
    function login() {
        find("loginView").userName = "13800000000";
        find("loginView").password = "pw-1";
        probe.account.teacherInfoChanged({ nickName: "小明", userId: "900101", token: "tok-9", mobileNo: "138", headPicture: "" });
        probe.account.loginSucceed("登录成功");
        spy(window, "frameSwapped").wait(3000);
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
    function frame() { return find("mainFrame"); }
    function nav() { return find("navigation"); }

    function test_entriesInOrderAndFirstPage() {
        open();
        login();
        var titles = [];
        for (var i = 0; i < nav().entries.count; ++i)
            titles.push(nav().entries.get(i).title);
        compare(titles, ["课程表", "全部课程", "直播课", "小组课", "提醒", "SQ学商", "课程规划"]);
        compare(nav().activeIndex, 0);
        verify(frame().pageOf(0).visible);
        var calls = probe.take();
        verify(calls.indexOf("getRemind 2 1") >= 0);
        verify(calls.some(function(c) { return c.indexOf("getStudentLessonInfo ") === 0; }));
        compare(find("navigationName").text, "小明");
    }

    function test_webEntries_data() {
        return [
            { tag: "live", index: 2, url: "https://web.test/live" },
            { tag: "plan", index: 6, url: "https://web.test/plan?userId=900101&token=tok-9" }
        ];
    }
    function test_webEntries(data) {
        open();
        login();
        probe.take();
        nav().clickEntry(data.index);
        compare(probe.urls, [data.url]);
        compare(nav().activeIndex, data.index);
        // The previous page stays; the refresh then reloads nothing.
        verify(frame().pageOf(0).visible);
        frame().refreshPage();
        compare(probe.take(), []);
    }

    function test_refreshTurnsAndReloads() {
        open();
        login();
        probe.take();
        var turn = findChild(frame(), "refreshTurn");
        compare(turn.duration, 2000);
        mouseClick(find("refreshButton"));
        verify(turn.running);
        verify(!find("refreshButton").enabled);
        var calls = probe.take();
        compare(calls.length, 1);
        verify(calls[0].indexOf("getStudentLessonInfo ") === 0);
        frame().refreshPage();
        compare(probe.take(), []);
        tryCompare(turn, "running", false, 4000);
        verify(find("refreshButton").enabled);
    }

    function test_listEntryAndReminderJump() {
        open();
        login();
        probe.take();
        nav().setActiveView(1, 0);
        var list = frame().pageOf(1);
        verify(list.visible);
        verify(!frame().pageOf(0).visible);
        var q = JSON.parse(probe.take()[0].substring("getStudentLessonListInfo ".length));
        compare(q.queryPeriod, "TODAY");
        // A reminder's "查看" opens every date of its lesson.
        window.openRemindLesson(4175512, 7);
        var calls = probe.take();
        compare(calls[0], "getRemindTag 7");
        compare(calls[1], "getRemind 2 1");
        q = JSON.parse(calls[2].substring("getStudentLessonListInfo ".length));
        compare([q.keywords, q.queryStartDate, q.queryPeriod], ["4175512", "", "ALL"]);
        compare(window.requstStatus, false);
        compare(nav().keyWord, "");
    }

    function test_banner() {
        open();
        login();
        var data = { total: 3, remindList: [
            { lessonId: 1, remindId: 12, remindStatus: 1, content: "录播已生成(4175511)", remindTime: new Date(2026, 11, 17, 9, 5).getTime() },
            { lessonId: 2, remindId: 7, remindStatus: 0, content: "x(2)", remindTime: 0 },
            { lessonId: 3, remindId: 30, remindStatus: 0, content: "y", remindTime: "soon" }] };
        window.remindManager.remindChange(data);
        var banner = find("remindBanner");
        compare(banner.total, 2);
        verify(banner.visible);
        compare(nav().messageCount, 2);
        compare(banner.text, "(2026-12-17 09:05) 录播已生成 (课程编号:4175511)");
        probe.take();
        mouseClick(find("remindLook"));
        compare(probe.take()[0], "getRemindTag 12");
        verify(frame().pageOf(1).visible);
        window.remindManager.remindNewChange({ remindList: [{ remindStatus: 1 }, null, { content: 5 }] });
        compare(banner.total, 0);
        verify(!banner.visible);
        window.remindManager.remindChange({});
        compare(nav().messageCount, 0);
    }

    function test_reminderPageMarksTicked() {
        open();
        login();
        nav().messageCount = 5;
        probe.take();
        nav().setActiveView(4, 0);
        var page = frame().pageOf(4);
        compare(probe.take(), ["getRemind 2 1"]);
        page.reminders.remindChange({ total: 3, remindList: [
            { lessonId: 1, remindId: 12, remindStatus: 0, content: "a(1)", remindTime: 0 },
            { lessonId: 2, remindId: 7, remindStatus: 1, content: "b", remindTime: 0 },
            { lessonId: 3, remindId: 30, remindStatus: 0, content: "c", remindTime: 0 }] });
        compare(page.rows.count, 3);
        compare(page.rows.get(0).content, "a (课程编号:1)");
        page.tickAll(true);
        page.markTicked();
        compare(probe.take(), ["getRemindTag 12,30"]);
        compare(nav().messageCount, 3);
        // Without "remindList": the network view.
        page.received({});
        verify(findChild(page, "networkErrorView").visible);
        // Missing fields, a time that is no number, content without "(".
        page.received({ total: "x", remindList: [null, { remindTime: "x" }, { content: 5, remindStatus: "0" }] });
        compare(page.rows.count, 2);
        compare(page.rows.get(0).time, "");
        compare(page.rows.get(1).content, "5");
        compare(page.pages, 0);
    }

    function test_roleSwitch() {
        open(["13800000000", "pw-1", "1", "0", "1", "0", "1"]);
        login();
        probe.take();
        compare(findChild(frame(), "menuRole").text, "切换至家长");
        window.switchRole(findChild(frame(), "menuRole").text);
        compare(window.isStudentUser, false);
        var calls = probe.take();
        verify(calls.indexOf("saveUserInfo 13800000000,pw-1,1,0,0,0,1") >= 0, calls.join(" | "));
        compare(calls[calls.length - 1], "upLoadChangeRoleEvent 切换至家长");
        compare(find("loadingText").text, "正在切换至家长");
        compare(findChild(frame(), "menuRole").text, "切换至学生");
        compare(find("navigationName").text, "小明家长");
    }

    function test_logoutThroughTheMenu() {
        open();
        login();
        probe.take();
        frame().logoutClicked();
        verify(find("exitTips").visible);
        mouseClick(find("exitConfirm"));
        compare(probe.take(), ["stopLoginCheck"]);
        compare(window.layout, "login");
        compare(nav().messageCount, 0);
    }

    function test_leaveDialog_data() {
        return [
            { tag: "25 hours ahead, yearly leaves used up", soon: false, count: { remainCountYear: 0, remainCountHour: 1 },
              question: "您的免费请假次数已用\n完，如请假将扣除本次\n课程课时数，是否还要\n继续请假？", result: "您已经请假成功，系统已扣除本次课时数" },
            { tag: "within 24 hours, 2 left", soon: true, count: { remainCountYear: 3, remainCountHour: 2 },
              question: "您的免费请假次数还剩下2次，是否继续请假？", result: "您已经请假成功，请联系班主任安排补课时间！" },
            { tag: "no count answer", soon: false, count: {},
              question: "您正在执行请假操作，请假成功之后将无法撤销请假，确定还要请假吗？", result: "您已经请假成功，请联系班主任安排补课时间！" }
        ];
    }
    function test_leaveDialog(data) {
        open();
        login();
        probe.leaveCount = data.count;
        window.isAskForLeaveViewHasBeShowed = true;
        probe.take();
        var leave = find("askForLeave");
        window.askForLeave({ lessonId: 4175511 }, !data.soon);
        compare(leave.stage, "question");
        compare(find("leaveQuestion").text, data.question);
        mouseClick(find("leaveYes"));
        var reason = find("leaveReason");
        verify(!find("leaveSubmit").enabled);
        reason.text = "123456789012345678901234567890123456789012345678901234567890";
        compare(reason.text.length, 49);
        compare(find("leaveCounter").text, "49/50");
        mouseClick(find("leaveSubmit"));
        compare(probe.take(), ["insertLeave 4175511 " + reason.text]);
        compare(find("leaveResult").text, data.result);
        mouseClick(find("leaveDone"));
        verify(!leave.visible);
        verify(probe.take().some(function(c) { return c.indexOf("getStudentLessonInfo ") === 0; }));
    }

    function test_leaveRulesFirstAndParentRemind() {
        open(["13800000000", "pw-1", "1", "0", "0", "0", "0"]);
        login();
        probe.take();
        window.askForLeave({ lessonId: 5 }, true);
        compare(find("askForLeave").stage, "rules");
        mouseClick(find("leaveRulesOk"));
        compare(find("askForLeave").stage, "question");
        compare(probe.take(), ["saveUserInfo 13800000000,pw-1,1,0,0,0,1"]);
        find("askForLeave").visible = false;
        window.showParentReminder();
        verify(find("parentRemind").visible);
        mouseClick(find("parentRemindOk"));
        compare(probe.take(), ["saveUserInfo 13800000000,pw-1,1,0,0,1,1"]);
    }

    function test_stagePrompt_data() {
        return [
            { tag: "wrong code", code: "vintoq", opens: false },
            { tag: "empty", code: "", opens: false },
            { tag: "right code", code: "vintoqe", opens: true }
        ];
    }
    function test_stagePrompt(data) {
        open();
        login();
        var version = find("versionText");
        for (var i = 0; i < 5; ++i)
            mouseClick(version);
        var prompt = find("stagePrompt");
        verify(prompt.visible);
        verify(!find("stageHint").visible);
        find("stageCode").text = data.code;
        mouseClick(find("stageCodeOk"));
        compare(find("stageCode").text, "");
        compare(find("stageHint").visible, !data.opens);
        compare(find("stagePage").visible, data.opens);
    }

    function test_stagePage_data() {
        return [
            { tag: "formal reports api", stage: "api", marked: -1, input: "api", choose: 0, typed: "", sent: "updateStage 1 test-api" },
            { tag: "empty marks production", stage: "", marked: 0, input: "", choose: 2, typed: "", sent: "updateStage 0 pre" },
            { tag: "typed stage2", stage: "stage", marked: 1, input: "", choose: -1, typed: " stage2 ", sent: "updateStage 0 stage2" },
            { tag: "unknown with dashes", stage: "st-age-9", marked: -1, input: "stage9", choose: -1, typed: "", sent: "updateStage 0 stage9" }
        ];
    }
    function test_stagePage(data) {
        open();
        login();
        window.debugStage = data.stage;
        var page = find("stagePage");
        probe.take();
        page.open();
        compare(probe.take(), ["getCurrentStage"]);
        compare(page.marked, data.marked);
        compare(find("stageInput").text, data.input);
        if (data.choose >= 0)
            page.choose(data.choose);
        if (data.typed !== "")
            find("stageInput").text = data.typed;
        verify(page.confirmVisible);
        page.confirm();
        compare(probe.take(), [data.sent]);
        // The manager's answer fills the window at once.
        window.remindManager.sigStageInfo(0, "pre");
        compare(window.debugNetType, 0);
        compare(window.debugStage, "pre");
    }

    function test_contactView() {
        open();
        login();
        probe.account.linkManInfo({ data: { crInfo: { userMobile: "13900000001" }, ccInfo: {} } });
        frame().contactClicked();
        verify(find("personalCoach").visible);
        compare(find("adviserText").text, "课程顾问：13900000001");
        verify(!find("classTeacherText").visible);
    }

    // "小组课": the page is made at its first opening, after the login, with
    // the window's values, and drives the window's shared views.
    function test_smallGroupEntry() {
        open();
        verify(frame().pageOf(3) === null);
        login();
        verify(frame().pageOf(3) === null);
        nav().clickEntry(3);
        var page = frame().pageOf(3);
        verify(page !== null);
        verify(page.visible);
        verify(!frame().pageOf(0).visible);
        compare(nav().activeIndex, 3);
        var manager = page.manager;
        compare(manager.callNames(), ["getMiniLessonList", "getEnterClassTips"]);
        compare(page.token, "tok-9");
        compare(page.userId, "900101");
        compare(page.shopView.opened, ["https://web.test/minitok-9&sp_userId=900101&sp_nickName=小明&sp_mobileNo=138"
                                       + "&sp_headPicture=&sp_userName=13800000000"]);
        // Shown again: the web view reloads and the notice is asked again.
        nav().clickEntry(0);
        verify(!page.visible);
        nav().clickEntry(3);
        verify(page.visible);
        compare(page.shopView.reloads, 1);
        compare(manager.callNames(), ["getMiniLessonList", "getEnterClassTips", "getEnterClassTips"]);
        // The service's signals reach the window's views.
        manager.sigJoinClassroom("startClassroom");
        verify(window.classView.visible);
        compare(window.classView.text, "正在进入教室,请稍候...");
        manager.sigJoinroomfail();
        verify(!window.classView.visible);
        verify(window.massgeTips.visible);
        compare(window.massgeTips.text, "进入教室失败!");
        manager.setDownValue(0, 3);
        verify(window.progressbar.visible);
        compare(window.progressbar.maximum, 3);
        manager.downloadChanged(2);
        compare(window.progressbar.current, 2);
        manager.downloadFinished();
        verify(!window.progressbar.visible);
        // The role follows the window's.
        window.isStudentUser = false;
        compare(page.isStudentUser, false);
    }

    function test_leavingTheWebClassroom_data() {
        return [
            { tag: "another entry", viaEntry: true, to: 0 },
            { tag: "the classroom's back", viaEntry: false, to: 3 }
        ];
    }
    function test_leavingTheWebClassroom(data) {
        open();
        login();
        nav().clickEntry(3);
        var page = frame().pageOf(3);
        page.manager.enterAnswer = { path: "http://127.0.0.1:9/room" };
        page.enterLesson("42", 1);
        verify(window.isDoviRerazPageOpen);
        var room = findChild(page, "cloudRoom");
        verify(room.visible);
        var tips = find("exitClassroomTips");
        if (data.viaEntry) {
            nav().clickEntry(3);
            verify(!tips.visible);
            nav().clickEntry(0);
        } else {
            room.exitConfirmRequested();
        }
        verify(tips.visible);
        compare(nav().activeIndex, 3);
        mouseClick(find("exitClassroomOk"));
        verify(!room.visible);
        compare(room.view.opened[room.view.opened.length - 1], "1");
        verify(!window.isDoviRerazPageOpen);
        compare(nav().activeIndex, data.to);
        compare(frame().pageOf(data.to).visible, true);
    }

    function test_evaluationEntry_data() {
        return [
            { tag: "0", status: 0, text: "", link: false },
            { tag: "2", status: 2, text: "", link: false },
            { tag: "3", status: 3, text: "您已完成测试，请联系课程顾问咨询测评结果！", link: false },
            { tag: "4", status: 4, text: "您的测试已完成,", link: true }
        ];
    }
    function test_evaluationEntry(data) {
        open();
        login();
        probe.account.valuation = data.status;
        probe.take();
        nav().clickEntry(5);
        var page = frame().pageOf(5);
        verify(page.visible);
        compare(probe.take(), ["getValuationResult"]);
        compare(findChild(page, "sqText").text, data.text);
        compare(findChild(page, "sqLink").visible, data.link);
        if (data.link) {
            mouseClick(findChild(page, "sqLink"));
            compare(probe.urls, ["https://web.test/sq900101"]);
        }
        frame().refreshPage();
        compare(probe.take(), ["getValuationResult"]);
    }

    // "设备检测" in the settings menu opens the dialog on the window's line test.
    function test_deviceTestFromTheMenu() {
        open();
        login();
        verify(window.deviceTestLoader.item === null);
        mouseClick(find("settingsButton"));
        var menu = findChild(frame(), "settingsMenu");
        tryCompare(menu, "opened", true);
        mouseClick(findChild(frame(), "menuDeviceTest"));
        var popup = window.deviceTestPopup;
        tryCompare(popup, "opened", true);
        var dialog = window.deviceTestLoader.item;
        verify(dialog !== null);
        compare(dialog.step, 0);
        compare(dialog.speakers, ["选择播放设备", "扬声器"]);
        // Wi-Fi: the network step runs the window's device scan, whose end shows the results.
        probe.lines.sigCurrentInternetStatus(3);
        probe.lines.sigCurrentNetworkStatus(2, 88);
        probe.lines.sigWifiDeviceCount(5);
        compare(dialog.internetStatus, 3);
        dialog.showNetwork();
        probe.take();
        dialog.startNetwork();
        compare(probe.take(), ["getRoutingDeviceNumber"]);
        verify(!dialog.deviceTest.has("net true"));
        probe.lines.sigCurrentRoutingValue(3, 4);
        verify(dialog.netResultsShown);
        compare(findChild(dialog, "deviceLine").statusText, "当前设备连接较多，为保证上课质量建议关闭其它联网设备");
        compare(findChild(dialog, "internetLine").value, "88ms");
        mouseClick(findChild(dialog, "networkDone"));
        verify(dialog.deviceTest.has("release"));
        tryCompare(popup, "visible", false);
        // Opened again: the sound step anew, on the same dialog.
        frame().deviceTestClicked();
        tryCompare(popup, "opened", true);
        compare(window.deviceTestLoader.item, dialog);
        compare(dialog.step, 0);
    }

    function test_networkTip_data() {
        return [
            { tag: "wifi good", kind: 3, grade: 3, delay: 40, icon: "cr_goodwifi", text: "当前网络状态良好" },
            { tag: "wifi weak", kind: 3, grade: 2, delay: 120, icon: "cr_lowwifi", text: "当前网络状态一般，建议切换其他网络上课" },
            { tag: "cable bad", kind: 4, grade: 1, delay: 300, icon: "cr_badsignal", text: "当前网络状态较差，建议切换其他网络上课" },
            { tag: "cable none", kind: 4, grade: 0, delay: 0, icon: "cr_nosignal", text: "当前无网络，请检查网络连接是否正常" }
        ];
    }
    function test_networkTip(data) {
        open();
        login();
        probe.lines.sigCurrentInternetStatus(data.kind);
        probe.lines.sigCurrentNetworkStatus(data.grade, data.delay);
        mouseClick(find("networkButton"));
        var tip = window.networkTip;
        tryCompare(tip, "opened", true);
        var view = findChild(tip.contentItem, "networkTipView");
        compare(view.icon, "qrc:/networkImage/" + data.icon + ".png");
        compare(findChild(view, "tipText").text, data.text);
        compare(findChild(view, "delayText").text, data.delay + "ms");
    }
}
