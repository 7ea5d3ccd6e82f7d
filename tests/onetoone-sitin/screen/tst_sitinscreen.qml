import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.2

// The sit-in screen on fakes of its board, roster, channel facade and
// services: the prompt codes, the popups and their guards, the observer's
// limits, the layout switch, the lesson media and the lesson plans.
TestCase {
    id: test
    name: "SitinScreen"
    when: windowShown
    property var window: null
    // The engine's complaints before this window (a destroyed window leaves some).
    property int warningsBefore: 0

    function make() {
        if (window)
            window.destroy();
        var component = Qt.createComponent("qrc:/main.qml");
        verify(component.status === Component.Ready, component.errorString());
        window = component.createObject(null);
        verify(window !== null);
        // The content takes the window's size once the window is exposed.
        tryCompare(window.contentItem, "width", window.width);
        // What the program does after the first frame: the board comes.
        window.firstFrameShown = true;
        verify(window.trailBoard);
        window.popupWidget.popupMs = 60;
        window.boardView.hintMs = 1000;
        window.boardView.pointerMs = 60;
        probe.take();
        warningsBefore = qmlWarnings.length;
    }
    function newWarnings() { return qmlWarnings.slice(warningsBefore); }

    function init() {
        probe.reset();
        make();
    }
    function cleanup() {
        if (window)
            window.destroy();
        window = null;
    }

    function find(name) { return findChild(window.contentItem, name); }
    function board() { return window.trailBoard; }
    function prompt(code) { board().sigPromptInterface(code); }
    function popup() { return window.popupWidget; }
    function calls() { return probe.take(); }
    function has(list, call) { return list.indexOf(call) >= 0; }

    function test_window() {
        compare(window.title, "旁听教室");
        verify(window.flags & Qt.FramelessWindowHint);
        compare(window.width, Screen.width);
        compare(window.height, Screen.height + 1);
        verify(!window.fullScreenType);
        verify(window.newLayout);
        compare(window.studentType, "");
        // The waiting box until the room is entered.
        compare(popup().shown, "waiting");
        // The video bar: teacher, the observer itself, the student.
        compare(window.videoPanel.entries.count, 3);
        compare(window.videoPanel.entries.get(0).userId, "7");
        compare(window.videoPanel.entries.get(1).userId, "0");
        compare(window.videoPanel.networkStatus, 3);
        // Normal layout of a 1440 x 900 screen.
        compare(window.boardView.width, 1152);
        compare(window.boardView.x, 87 - 15);
        compare(window.boardView.y, 126);
        compare(newWarnings(), []);
    }

    // Each code with what it shows: the popup's box and, for a notice, its text.
    function test_promptCodes_data() {
        return [
            { tag: "65 class over", code: "65", shown: "classOver", text: "课程结束, 请退出教室" },
            { tag: "0 login error", code: "0", shown: "loginError" },
            { tag: "1 waiting", code: "1", shown: "waiting" },
            { tag: "64 cannot leave", code: "64", shown: "cannotLeave", text: "暂时不能离开，请认真听讲" },
            { tag: "63 leaving", code: "63", shown: "leaving", text: "正在离开教室，稍后可以回来继续上课哦！" },
            { tag: "80 elsewhere", code: "80", shown: "forcedExit", exitText: "当前账号在其他设备进入教室，您已被迫退出" },
            { tag: "56 lesson ended", code: "56", shown: "lessonEnded", text: "本次课程已经结束!" },
            { tag: "switching", code: "showAutoChangeIpview", shown: "switching" },
            { tag: "switch failed", code: "autoChangeIpFail", shown: "switching" },
            { tag: "23 nothing", code: "23", shown: "" }
        ];
    }
    function test_promptCodes(data) {
        popup().hide();
        prompt(data.code);
        compare(popup().shown, data.shown);
        if (data.text !== undefined)
            compare(popup().noticeText, data.text);
        if (data.exitText !== undefined)
            compare(popup().forcedExitText, data.exitText);
    }

    function test_enteredAndSynchronised() {
        prompt("1");
        compare(popup().waitContent, "1");
        prompt("2");
        compare(popup().shown, "");
        verify(window.isSynCompletes);
    }

    function test_classGoesOn() {
        probe.classTime = "600";
        prompt("66");
        compare(popup().shown, "");
        verify(window.videoPanel.classClock.running);
        verify(window.videoPanel.classSeconds >= 600);
    }

    function test_closingCodes_data() {
        return [
            { tag: "67 enter refused", code: "67" },
            { tag: "window closed", code: "" }
        ];
    }
    function test_closingCodes(data) {
        if (data.code !== "")
            prompt(data.code);
        else
            window.close();
        compare(calls(), ["disconnectSocket", "closeAlllWidget"]);
        // One end only.
        prompt("67");
        compare(calls(), []);
    }

    // The granted leave closes the classroom when its notice goes, by time or by another popup.
    function test_leavingNoticeCloses_data() {
        return [ { tag: "by its timer", next: "" }, { tag: "by another popup", next: "64" } ];
    }
    function test_leavingNoticeCloses(data) {
        popup().hide();
        prompt("63");
        compare(calls(), []);
        if (data.next === "")
            tryCompare(popup(), "shown", "");
        else
            prompt(data.next);
        compare(calls(), ["disconnectSocket", "closeAlllWidget"]);
    }

    function test_timedPopupsHide_data() {
        return [ { tag: "64", code: "64" }, { tag: "startclass", code: "startclass" },
                 { tag: "noselectpower", code: "noselectpower" } ];
    }
    function test_timedPopupsHide(data) {
        popup().setPopupWidget(data.code);
        verify(popup().shown !== "");
        tryCompare(popup(), "shown", "");
        compare(calls(), []);
    }

    // The login error and the forced-exit box keep every later popup out.
    function test_blockingBoxes_data() {
        return [
            { tag: "login error", first: "0", shown: "loginError" },
            { tag: "elsewhere", first: "80", shown: "forcedExit" },
            { tag: "lesson list", first: "getLessonListFail", shown: "forcedExit", text: "课件加载失败，请退出教室重新进入" },
            { tag: "channel", first: "createRoomFail", shown: "forcedExit", text: "加入音视频通道失败，请退出重试" }
        ];
    }
    function test_blockingBoxes(data) {
        popup().setPopupWidget(data.first);
        for (var code of ["1", "2", "64", "startclass", "bclose", "showAutoChangeIpview", "getLessonListFail", "80"])
            popup().setPopupWidget(code);
        popup().setExitRoomName("TEA", "张老师");
        compare(popup().shown, data.shown);
        if (data.text !== undefined)
            compare(popup().forcedExitText, data.text);
    }

    function test_switchingNoticeLetsOnlyItsResult() {
        prompt("showAutoChangeIpview");
        for (var code of ["1", "64", "63", "startclass", "bclose", "56", "65"])
            popup().setPopupWidget(code);
        compare(popup().shown, "switching");
        prompt("autoChangeIpFail");
        compare(popup().shown, "switching");
        popup().switchingTip.failStepMs = 20;
        prompt("autoChangeIpFail");
        tryCompare(popup().switchingTip, "tagNameContent", "连接失败，请退出后重新进入教室（3秒后自动退出教室）");
        var seen = [];
        tryVerify(function () { seen = seen.concat(calls()); return has(seen, "closeAlllWidget"); });
    }

    function test_closeButtonAsks() {
        var close = find("closeButton");
        mouseClick(close);
        compare(popup().shown, "exitQuestion");
        compare(popup().exitQuestionTip.text, "退出旁听？");
        mouseClick(findChild(popup().exitQuestionTip, "cancelButton"));
        compare(popup().shown, "");
        compare(calls(), []);
        mouseClick(close);
        mouseClick(findChild(popup().exitQuestionTip, "okButton"));
        compare(calls(), ["disconnectSocket", "closeAlllWidget"]);
    }

    function test_someoneLeft_data() {
        return [
            { tag: "teacher", id: "7", text: "老师 张老师 退出教室" },
            { tag: "student A", id: "11", text: "学生 李同学 退出教室" },
            { tag: "somebody else", id: "99", text: "" }
        ];
    }
    function test_someoneLeft(data) {
        popup().hide();
        board().sigExitRoomIds(data.id);
        compare(popup().shown, data.text === "" ? "" : "userLeft");
        if (data.text !== "")
            compare(popup().noticeText, data.text);
    }

    property var seen: []
    function test_videoBarCodes() {
        seen = [];
        probe.camera = "0";
        prompt("68");
        compare(window.videoPanel.entries.get(0).camera, "0");
        compare(window.videoPanel.entries.get(2).microphone, "0");
        probe.online = "0";
        prompt("51");
        compare(window.videoPanel.entries.get(0).online, "0");
        prompt("61");
        // After the dispatch that brought the code.
        compare(calls(), []);
        tryVerify(function () { seen = seen.concat(calls()); return has(seen, "changeChanncel"); });
    }

    // The brush right decides whether the board draws; "22" takes it away and opens the page controls.
    function test_rights() {
        var hint = find("applyHint");
        prompt("62");
        verify(!window.boardView.hintShown);  // no right before, none now: no notice
        probe.brush = "1";
        prompt("62");
        verify(window.drawAllowed);
        compare(board().operateStatus, 1);
        compare(window.videoPanel.entries.get(0).brush, "1");
        verify(window.boardView.hintShown);
        compare(hint.children[0].text, "老师授权成功!");
        tryCompare(window.boardView, "hintShown", false);
        prompt("62");
        verify(!window.boardView.hintShown);  // the same right again: no notice
        probe.brush = "0";
        prompt("62");
        verify(!window.drawAllowed);
        compare(board().operateStatus, 0);
        verify(window.boardView.hintShown);
        compare(hint.children[0].text, "老师取消授权!");
        tryCompare(window.boardView, "hintShown", false);
        verify(!window.pageBar.whetherAllowedClick);
        probe.pageRight = true;
        prompt("70");
        verify(window.pageBar.whetherAllowedClick);
        probe.pageRight = false;
        prompt("72");
        verify(!window.pageBar.whetherAllowedClick);
        probe.brush = "1";
        prompt("62");
        prompt("22");
        verify(!window.drawAllowed);
        compare(board().operateStatus, 0);
        verify(window.pageBar.whetherAllowedClick);
    }

    function test_startOfClass() {
        board().sigStartClassTimeData("125");
        compare(popup().shown, "startclass");
        var c = calls();
        // The channel is entered after the dispatch that brought the start.
        verify(!has(c, "initVideoChancel"), c);
        seen = [];
        tryVerify(function () { seen = seen.concat(calls()); return has(seen, "initVideoChancel"); });
        verify(has(c, "setPenColor 0"), c);
        verify(has(c, "changeBrushSize"), c);
        // The pen waits for the brush right.
        compare(board().operateStatus, 0);
        verify(window.videoPanel.classStarted);
        verify(window.videoPanel.classSeconds >= 125);
        compare(window.videoPanel.clockMs, 10000);
        verify(window.videoPanel.classClock.running);
        tryCompare(popup(), "shown", "");
    }

    // Every click on the tool column, and a page request without the right, only shows the hint.
    function test_observerHint() {
        var column = find("toolColumn");
        mouseClick(column, column.width / 2, column.height / 3);
        verify(window.boardView.hintShown);
        compare(find("applyHint").children[0].text, "旁听时不能操作哦");
        compare(calls(), []);
        tryCompare(window.boardView, "hintShown", false);
        window.pageBar.goNext(true);
        verify(window.boardView.hintShown);
        compare(calls(), []);
        probe.pageRight = true;
        prompt("70");
        window.pageBar.totalPage = 3;
        window.pageBar.currentPage = 1;
        window.pageBar.goNext(true);
        compare(calls(), ["goPage 1"]);
    }

    function test_toolColumnIgnoredUnderAQuestion() {
        window.cloudViews.questionHost.visible = true;
        var column = find("toolColumn");
        mouseClick(column, column.width / 2, column.height / 3);
        verify(!window.boardView.hintShown);
        compare(calls(), []);
    }

    function test_ownCameraAndMicrophone() {
        var camera = find("camera_0");
        verify(camera);
        mouseClick(camera);
        compare(calls(), ["closeVideo 0", "setOperationVideoOrAudio 0 0 1"]);
        mouseClick(find("microphone_0"));
        compare(calls(), ["closeAudio 0", "setOperationVideoOrAudio 0 0 0"]);
        mouseClick(find("camera_0"));
        compare(calls(), ["closeVideo 1", "setOperationVideoOrAudio 0 1 0"]);
        // Only the own entry switches.
        mouseClick(find("camera_7"));
        compare(calls(), []);
    }

    function test_writingPad() {
        probe.pageRight = true;
        prompt("70");
        window.pageBar.totalPage = 3;
        window.pageBar.currentPage = 2;
        window.writingPad.writeBoardClick();
        compare(calls(), ["goPage 2"]);
        window.writingPad.writeBoardDoubleClick();
        compare(calls(), ["goPage 0"]);
    }

    function test_layoutSwitch() {
        window.pageBar.currentPage = 2;
        calls();
        window.setFullScrreen();
        verify(window.fullScreenType);
        compare(window.boardView.width, 1440);
        compare(window.boardView.x, 0);
        compare(window.boardView.y, 45);
        verify(!window.pageBar.visible);
        verify(!window.toolColumn.visible);
        verify(!window.videoPanel.visible);
        compare(calls(), ["goPage 1"]);
        mouseClick(find("fullScreenButton"));
        verify(!window.fullScreenType);
        compare(window.boardView.width, 1152);
        compare(window.boardView.x, 72);
        compare(window.boardView.y, 126);
        verify(window.pageBar.visible && window.toolColumn.visible && window.videoPanel.visible);
        compare(calls(), ["goPage 1"]);
        // The old board is centred.
        board().sigCouldUseNewBoard(false);
        compare(window.boardView.y, (window.height - 648) / 2);
    }

    function test_media_data() {
        return [
            { tag: "video play", type: "video", control: "play", video: true, videoStart: 12000 },
            { tag: "video stop", type: "video", control: "stop", video: false },
            { tag: "video pause", type: "video", control: "pause", video: true },
            { tag: "audio play", type: "audio", control: "play", video: false, audioStart: 12000 },
            { tag: "audio stop", type: "audio", control: "stop", video: false }
        ];
    }
    function test_media(data) {
        window.mediaPlayer.visible = true;
        board().sigVideoAudioUrl(data.type, "12", data.control, "file:///nowhere/lesson.mp4");
        compare(window.mediaPlayer.visible, data.video);
        if (data.videoStart !== undefined)
            compare(window.mediaPlayer.playTipContentTimes, data.videoStart);
        if (data.audioStart !== undefined)
            compare(window.audioPlayer.playTipContentTimes, data.audioStart);
        if (data.control !== "play") {
            verify(!window.mediaPlayer.playStatues);
            verify(!window.audioPlayer.playStatues);
        }
    }

    function test_lessonPlanWithColumns() {
        board().sigShowNewCourseware({ "planId": "5", "planName": "讲义",
                                       "columns": [{ "columnId": "1", "columnName": "一" },
                                                   { "columnId": "2", "columnName": "二" }] });
        verify(!window.boardView.boardShown);
        verify(!find("fullScreenButton").visible);
        verify(window.cloudViews.cloudMenu.visible);
        // The title bar moves the board down.
        compare(window.boardView.y, 162);
        // Without the page right the menu only shows the hint.
        mouseClick(find("cloudClickGuard"), 10, 10);
        verify(window.boardView.hintShown);
    }

    function test_pointerDot() {
        board().sigPointerPosition(0.5, 0.5);
        verify(window.boardView.pointerShown);
        tryCompare(window.boardView, "pointerShown", false);
    }

    function test_videoSpanReachesTheChannel() {
        board().sigVideoSpan("3");
        compare(calls(), ["enterChannelV2 3"]);
        window.videoPanel.channel.sigRequestVideoSpan();
        compare(calls(), ["slotRequestVideoSpan"]);
    }

    function test_noWarnings() {
        board().sigStartClassTimeData("1");
        prompt("62");
        prompt("65");
        window.setFullScrreen();
        compare(newWarnings(), []);
    }
}
