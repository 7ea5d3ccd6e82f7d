import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.2

// The observer's window on fakes of its board, channel bridge, line watch and roster.
TestCase {
    id: test
    name: "SitinMiniWindow"
    property var window: null
    // What the window asked of its fakes while it came up.
    property var startCalls: []

    function make() {
        if (window)
            window.destroy();
        var component = Qt.createComponent(sitinminiQml + "main.qml");
        verify(component.status === Component.Ready, component.errorString());
        window = component.createObject(null);
        verify(window !== null);
        startCalls = probe.take();
    }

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

    function test_frame() {
        compare(window.title, "旁听教室");
        verify(window.visible);
        verify(window.flags & Qt.FramelessWindowHint);
        compare(window.width, Screen.width);
        compare(window.height, Screen.height + 1);
        fuzzyCompare(window.widthRate, Screen.width * 0.8 / 966.0, 1e-9);
        fuzzyCompare(window.heightRate, window.widthRate / 1.5337, 1e-9);
        // Start: status 3, delay 3, loss 0; the board without the hand cursor.
        compare(window.videoPanel.netStatus, 3);
        compare(window.videoPanel.netDelay, 3);
        compare(window.videoPanel.netLost, 0);
        compare(window.trailBoard.cursorShape, 0);
        verify(!find("lineQuality").visible);
        // The class menu loads the comment configuration; the line panel asks for its lines once.
        verify(startCalls.indexOf("getLessonCommentConfig") >= 0, startCalls);
        compare(startCalls.filter(function (c) { return c === "getAllItemInfor"; }).length, 1);
        // The observer has no tools and no roster.
        verify(!find("toolbarsView").visible);
        verify(!find("toobarWidget").visible);
        verify(!find("rosterView").visible);
    }

    function test_pageButtons_data() {
        return [
            { tag: "listener", type: "B", operable: false },
            { tag: "taking part", type: "A", operable: true },
            { tag: "unlisted observer", type: "", operable: true }
        ];
    }
    function test_pageButtons(data) {
        probe.userType = data.type;
        make();
        compare(window.pageBar.operable, data.operable);
    }

    function test_classTools() {
        var board = window.trailBoard;
        var timer = find("timerView");
        var random = find("randomSelectionView");
        var responder = find("responderView");
        for (var v of [timer, random, responder])
            compare(v.z, 17);
        board.sigResetTimerView({ "flag": 1, "type": 1, "time": 60 });
        verify(timer.visible);
        verify(!timer.draggable);
        verify(!timer.userCanOperation);
        board.sigStartRandomSelectView({ "type": 1, "uid": "2002" });
        verify(random.visible);
        verify(!random.currentUserCanOperation);
        board.sigStartRandomSelectView({ "type": 3 });
        verify(!random.visible);
        board.sigStartResponder({ "type": 1, "time": 3 });
        verify(responder.visible);
        // The observer's answer: type 2, no name.
        responder.sigStuStartResponder();
        compare(probe.take(), ["sendResponderMsg 2 args 1"]);
        responder.currentViewType = 3;
        verify(findChild(responder, "failedPicture").visible);
    }

    // The result in two texts at their own heights; no quality report.
    function test_responderTexts() {
        var responder = find("responderView");
        compare(responder.qosApi, null);
        // Its texts are made when it first shows.
        window.trailBoard.sigStartResponder({ "type": 1, "time": 3 });
        var first = findChild(responder, "stateText");
        var second = findChild(responder, "successText");
        var picture = findChild(responder, "failedPicture");
        compare(first.text, "3 ");
        fuzzyCompare(first.y, 62 * window.widthRate, 1e-6);
        verify(!second.visible);
        responder.currentViewType = 3;
        compare(first.text, "无人抢答  ");
        fuzzyCompare(first.y, 62 * window.widthRate, 1e-6);
        verify(!second.visible);
        verify(picture.visible);
        verify(picture.y + picture.height < first.y);
        window.trailBoard.sigStartResponder({ "type": 5, "userId": "2002" });
        compare(responder.currentViewType, 4);
        compare(first.text, "Ann");
        fuzzyCompare(first.y, 62 * window.widthRate, 1e-6);
        verify(second.visible);
        compare(second.text, "抢答成功 ");
        fuzzyCompare(second.y, 80 * window.widthRate, 1e-6);
        verify(first.y + first.height <= second.y, [first.y, first.height, second.y, window.widthRate].join(" "));
        verify(!picture.visible);
    }

    // The program's 58 views in its resources; none of the group classroom's
    // web-page, courseware-control or feedback views.
    function test_resourceSet() {
        var views = [
            "cloud/AddAnswerView.qml", "players/AudioPlayer.qml", "board/BottomToolbars.qml",
            "board/BrushWidget.qml", "cloud/CloudDeleteImageTip.qml", "cloud/CloudExercisePageView.qml",
            "cloud/CloudModifyHomeworkView.qml", "cloud/CloudModifyPageView.qml", "cloud/CloudPictureScrollView.qml",
            "cloud/CloudRoomMeun.qml", "cloud/CloudTipView.qml", "EllipsePanelWidget.qml", "board/EraserWidget.qml",
            "board/GraphicWidget.qml", "board/InterfaceWidget.qml", "cloud/KnowledgesView.qml",
            "players/MediaPlayer.qml", "NetworkStatusList.qml", "board/PictureWidget.qml", "PolygonPanelWidget.qml",
            "tips/TipAskTeacherForLeaveItem.qml", "tips/TipAssessView.qml", "tips/TipAutoChageIpView.qml",
            "tips/TipCannotLeaveWidgetItem.qml", "tips/TipClassOverWidgetItem.qml", "tips/TipDropClassroom.qml",
            "tips/TipEndLessonView.qml", "tips/TipEvaluateWidgetItem.qml", "tips/TipExitClassroom.qml",
            "tips/TipExitClassroomItem.qml", "tips/TipKickOutView.qml", "tips/TipLessonEvaluationItem.qml",
            "tips/TipLoginError.qml", "tips/TipNoSelectPowerItem.qml", "tips/TipTeacherGoOnClassItem.qml",
            "tips/TipWaitIntoClassRoom.qml", "board/ToobarWidget.qml", "tools/LuClockControl.qml",
            "LuComboBoxControl2.qml", "cloud/ShowQuestionHandlerView.qml", "LuTipNetworkView.qml",
            "tips/TipDropClassroomBstudentItem.qml", "main.qml", "TrailBoardBackground.qml",
            "VideoToolBackground.qml", "DetectionNetwork.qml", "PopupWidget.qml", "tips/TipRosterView.qml",
            "tools/LuDoviRerazToolbarsView.qml", "tools/LuRandomSelectionView.qml",
            "tools/LuResponderViewForStu.qml", "tools/LuTimerView.qml", "cloud/CloudCompositeTopicView.qml",
            "cloud/CloudFillBlankView.qml", "cloud/CloudMultipleChoice.qml", "cloud/JudgmentQuestionView.qml",
            "cloud/MultipleChoiceQuestionsView.qml", "cloud/SingleChoiceQuestionView.qml"];
        compare(views.length, 58);
        for (var i = 0; i < views.length; ++i)
            verify(probe.hasResource(views[i]), views[i]);
        verify(probe.hasResource("Configuration.js"));
        for (var name of ["courseware/H5EngineView.qml", "courseware/CourseWareControlView.qml", "tips/TipFeedbackView.qml"])
            verify(!probe.hasResource(name), name);
    }

    // The question text formatted without a web page; smaller and bold in
    // the single-choice and true-or-false views.
    function test_questionText_data() {
        return [
            { tag: "single", view: "SingleChoiceQuestionView", size: 16, bold: true },
            { tag: "judgment", view: "JudgmentQuestionView", size: 16, bold: true },
            { tag: "multiple", view: "MultipleChoiceQuestionsView", size: 18, bold: false }
        ];
    }
    function test_questionText(data) {
        var component = Qt.createComponent(sitinminiQml + "cloud/" + data.view + ".qml");
        verify(component.status === Component.Ready, component.errorString());
        var view = component.createObject(window.contentItem, { "width": 800, "height": 600, "heightRate": 1.5 });
        view.questionModel = { "content": "<b>粗体</b><br>第二行" };
        var text = findChild(view, "questionText");
        compare(text.font.pixelSize, data.size * 1.5);
        compare(text.font.bold, data.bold);
        verify(text.textFormat !== Text.PlainText);
        // The break makes a second line.
        var twoLines = text.contentHeight;
        view.questionModel = { "content": "<b>粗体</b>第二行" };
        verify(twoLines > 1.5 * text.contentHeight, twoLines + " " + text.contentHeight);
        view.destroy();
    }

    // A composite question's content grows with its children and scrolls.
    function test_compositeHeight_data() {
        return [
            { tag: "choices", half: true, entries: 4,
              kids: [{ "questionType": 1, "questionItems": [1, 2, 3, 4] }, { "questionType": 3, "questionItems": [1, 2] }] },
            { tag: "blanks", half: true, entries: 3, kids: [{ "questionType": 4, "answer": ["a", "b", "c"] }] },
            { tag: "short answer", half: false, entries: 2,
              kids: [{ "questionType": 1, "questionItems": [1] }, { "questionType": 5, "questionItems": [1, 2] }] },
            { tag: "nothing listed", half: true, entries: 0, kids: [{ "questionType": 2, "questionItems": [] }] }
        ];
    }
    function test_compositeHeight(data) {
        var composite = find("cloudViews").compositeView;
        var content = composite.contentArea;
        verify(composite.followsChildren);
        var kids = data.kids.map(function (k, i) { k.id = "c" + i; k.content = "child " + i; return k; });
        composite.dataModel = { "id": "q", "questionType": 6, "content": "<b>综合</b>", "childQuestionInfo": kids };
        var list = composite.height;
        verify(list > 0);
        var expected = Math.max(list, (data.half ? list / 2 : list) + 150 * window.heightRate * data.entries);
        fuzzyCompare(content.contentHeight, expected, 1e-6);
        compare(content.interactive, expected > list);
    }

    function test_channel() {
        var strip = window.videoPanel;
        var stripChannel = strip.channel;
        verify(stripChannel !== null);
        // The start of the class joins the lesson's channel.
        window.trailBoard.sigStartClassTimeData("120");
        var calls = probe.take();
        compare(calls.filter(function (c) { return c === "initVideoChancel"; }).length, 1);
        compare(strip.startClassTime, "120");
        // A student's join and leave, as the panel's bridge reports them.
        strip.rows.clear();
        stripChannel.sigJoinroom(11, "2002", 1);
        compare(strip.rows.count, 1);
        compare(strip.rows.get(0).userName, "name-2002");
        compare(strip.rows.get(0).userOnline, "1");
        stripChannel.sigJoinroom(11, "2002", 0);
        compare(strip.rows.count, 1);
        compare(strip.rows.get(0).userOnline, "0");
        // The video mark only on stage with video on.
        strip.updateUserAuthorize("2002", 1, 0, 1, 1);
        compare(strip.rows.get(0).videoMark, "1");
        strip.updateUserAuthorize("2002", 1, 0, 1, 0);
        compare(strip.rows.get(0).videoMark, "0");
        probe.take();
        // Mute-all for the own user mutes the microphone; another user's does nothing here.
        window.trailBoard.sigMuteChange("3001", 0);
        window.trailBoard.sigMuteChange("2002", 0);
        compare(probe.take(), ["closeAudio 0"]);
    }

    function test_roster_data() {
        return [
            { tag: "teacher, observer, students", ids: ["1001", "0", "2002", "2003"], rows: ["1001", "2002", "2003"] },
            { tag: "only the observer", ids: ["0"], rows: [] },
            { tag: "empty", ids: [], rows: [] }
        ];
    }
    function test_roster(data) {
        var strip = window.videoPanel;
        // The panel asked for the list when it came up.
        verify(startCalls.indexOf("getListAllUserId") >= 0, JSON.stringify(startCalls));
        strip.curriculum.sigListAllUserId(["9009"]);
        strip.curriculum.sigListAllUserId(data.ids);
        compare(strip.rows.count, data.rows.length);
        for (var i = 0; i < data.rows.length; ++i) {
            var row = strip.rows.get(i);
            compare(row.userId, data.rows[i]);
            for (var key of ["userId", "uid", "userUp", "userMute", "userName", "userOnline", "userAuth", "isVideo",
                             "userAudio", "userVideo", "imagePath", "isteacher", "supplier", "volumes", "headPicture",
                             "trophyNumber"])
                verify(row[key] !== undefined, key);
            compare(row.userName, "name-" + data.rows[i]);
            compare(row.volumes, "0");
        }
    }

    function test_rosterPrompts() {
        var strip = window.videoPanel;
        strip.curriculum.sigListAllUserId(["2002"]);
        probe.online = "0";
        probe.camera = "0";
        window.trailBoard.sigPromptInterface("51");
        compare(strip.rows.get(0).userOnline, "0");
        window.trailBoard.sigPromptInterface("68");
        compare(strip.rows.get(0).userVideo, "0");
        probe.take();
        window.trailBoard.sigPromptInterface("61");
        compare(probe.take().filter(function (c) { return c === "changeChanncel"; }).length, 1);
        probe.camera = "1";
        window.trailBoard.sigStartClassTimeData("1");
        compare(strip.rows.get(0).userVideo, "1");
    }

    function test_linePanel() {
        var panel = window.lineQuality;
        compare(findChild(panel, "serverPingTimer").interval, 30000);
        compare(findChild(panel, "currentDelayTimer").interval, 60000);
        probe.lines.sigSendAddressLostDelayStatues(["127.0.0.2=线路一:=优=127.0.0.2", "127.0.0.3=线路二:=差=0.0.0.0"]);
        compare(panel.lines.count, 2);
        compare(panel.lines.get(1).grade, "差");
        panel.select(1);
        compare(probe.take(), ["setSelectItemIp 127.0.0.3"]);
        probe.lines.sigChangeOldIpToNew();
        compare(probe.take(), ["setChangeOldIpToNew"]);
        verify(!panel.visible);
        probe.lines.sigSendCurrentNetwork("2");
        compare(find("toobarWidget").networkIcon, 2);
    }

    function test_writingPad() {
        window.pageBar.totalPage = 3;
        window.pageBar.currentPage = 1;
        window.writingPad.connectWriteBoardStatus(3);
        verify(window.cloudViews.cloudTip.visible);
        probe.take();
        window.writingPad.writeBoardClick();
        var next = probe.take();
        verify(next.length === 1 && next[0].indexOf("goPage") === 0, next);
        window.pageBar.currentPage = 2;
        window.writingPad.writeBoardDoubleClick();
        var previous = probe.take();
        verify(previous.length === 1 && previous[0].indexOf("goPage") === 0, previous);
    }

    function test_teacherFinish() {
        window.trailBoard.sigExitRoomIds("1001");
        var popup = find("popupWidget");
        var tip = popup.dropClassroomBstudentTip;
        verify(tip.visible);
        var message = findChild(tip, "messageText");
        compare(message.text, "课程暂时中断，请退出");
        compare(tip.messagePixelSize, 12);
        compare(message.color.toString(), "#3c3c3e");
        compare(findChild(tip, "buttonText").text, "确定");
        compare(tip.radius, 10 * tip.ratesRates);
        // On its card: over the class tools a bare text would not read.
        compare(tip.color, "#ffffff");
    }

    function test_boardArea() {
        var board = find("boardView");
        var normal = Qt.rect(board.x, board.y, board.width, board.height);
        compare(normal.width, 1080);
        compare(normal.height, 608);
        compare(normal.x, 60 - 5 * 1440 / 1440);
        window.setFullScrreen();
        compare(board.width, 1296);
        compare(board.height, 729);
        compare(board.x, 72);
        verify(find("maxLogo").visible);
        compare(find("maxLogo").source.toString(), "qrc:/images/maxlogo.png");
        compare(find("maxLogo").width, 70 * 900 / 900);
        verify(!window.videoPanel.visible);
        window.setFullScrreen();
        compare(Qt.rect(board.x, board.y, board.width, board.height), normal);
        verify(!find("maxLogo").visible);
        verify(window.videoPanel.visible);
    }

    function test_networkRow_data() {
        return [
            { tag: "good", status: 3, delay: 40, lost: 0, word: "优", color: "#55ae24" },
            { tag: "fair", status: 2, delay: 61, lost: 1, word: "良", color: "#eeca00" },
            { tag: "poor", status: 1, delay: 151, lost: 2, word: "差", color: "#ff0000" },
            { tag: "no network", status: 0, delay: 0, lost: 5, word: "", color: "" }
        ];
    }
    function test_networkRow(data) {
        compare(find("cpuText").text, "系统CPU：20%");
        probe.lines.sigCurrentNetworkStatus(data.status, data.delay, data.lost);
        compare(find("delayText").text, "网络延迟：" + data.delay + "ms");
        compare(find("lostText").text, "丢包率：" + data.lost + "%");
        compare(find("gradeText").text, data.word);
        if (data.color !== "")
            compare(find("gradeText").color.toString(), data.color);
        window.trailBoard.sigCPURate(37);
        compare(find("cpuText").text, "系统CPU：37%");
        // The panel's report reaches the board.
        probe.lines.sigSendIpLostDelay("{\"command\":\"currentDelay\"}");
        compare(probe.take(), ["setSigSendIpLostDelay {\"command\":\"currentDelay\"}"]);
    }

    function test_closing_data() {
        return [
            { tag: "A, teacher online", type: "A", teacher: true, prompt: "close", ends: false },
            { tag: "A, teacher offline", type: "A", teacher: false, prompt: "", ends: true },
            { tag: "B, teacher online", type: "B", teacher: true, prompt: "bclose", ends: false },
            { tag: "B, teacher offline", type: "B", teacher: false, prompt: "bclose", ends: false },
            { tag: "unlisted observer", type: "", teacher: false, prompt: "bclose", ends: false }
        ];
    }
    function test_closing(data) {
        probe.userType = data.type;
        probe.teacherOnline = data.teacher;
        window.studentType = data.type;
        window.videoPanel.closeRequested();
        compare(window.closePrompt, data.prompt);
        compare(probe.take(), data.ends ? ["disconnectSocket", "closeAlllWidget"] : []);
    }

    function test_windowCloseEnds() {
        window.close();
        compare(probe.take(), ["disconnectSocket", "closeAlllWidget"]);
    }

    function test_rights_data() {
        return [
            { tag: "own user off stage", user: "3001", up: 0, audio: 1, video: 1, mark: "1",
              calls: ["closeAudio 0", "closeVideo 0"], own: { audio: "0", video: "0", videoMark: "0" } },
            { tag: "own user on stage, no video yet", user: "3001", up: 1, audio: 1, video: 1, mark: "0",
              calls: ["closeVideo 1", "closeAudio 1"], own: { audio: "1", video: "1", videoMark: "1" } },
            { tag: "own user on stage, video on", user: "3001", up: 1, audio: 0, video: 1, mark: "1",
              calls: ["closeAudio 0"], own: { audio: "0", video: "1", videoMark: "1" } },
            { tag: "another user", user: "1004", up: 1, audio: 1, video: 1, mark: "1", calls: [],
              own: { audio: "9", video: "9", videoMark: "1" } }
        ];
    }
    function test_rights(data) {
        var panel = window.videoPanel;
        var toolBar = { disableButton: true };
        panel.toolBar = toolBar;
        panel.ownEntry = { up: "1", trail: "0", audio: "9", video: "9", online: "1", videoMark: data.mark };
        panel.updateUserAuthorize(data.user, data.up, 1, data.audio, data.video);
        compare(probe.take(), data.calls);
        compare(panel.ownEntry.audio, data.own.audio);
        compare(panel.ownEntry.video, data.own.video);
        compare(panel.ownEntry.videoMark, data.own.videoMark);
        compare(panel.entries[data.user].up, String(data.up));
        compare(toolBar.disableButton, !(data.user === "3001" && data.up === 0));
    }
}
