import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.2

// The previewer's window on fakes of its board, channel, line quality,
// roster and lesson-plan adapter.
TestCase {
    id: test
    name: "GlancerWindow"
    property var window: null
    property var startCalls: []

    function init() {
        probe.supplier = "1";
        probe.take();
        var component = Qt.createComponent("qrc:/main.qml");
        verify(component.status === Component.Ready, component.errorString());
        window = component.createObject(null);
        verify(window !== null);
        startCalls = probe.take();
    }
    function cleanup() {
        if (window)
            window.destroy();
        window = null;
    }

    function find(name) { return findChild(window.contentItem, name); }

    function test_frame() {
        compare(window.title, "查看课件");
        verify(window.flags & Qt.FramelessWindowHint);
        var w = Math.floor(Screen.width * 0.7);
        compare(window.width, w);
        compare(window.height, Math.floor(w * 655 / 966));
        compare(window.x, Math.floor((Screen.width - window.width) / 2));
        compare(window.y, Math.floor((Screen.height - window.height) / 2));
        fuzzyCompare(window.trailBoardBackground.width, 1259.52, 1e-6);
        fuzzyCompare(window.trailBoardBackground.height, 708.48, 1e-6);
        // Once shown (the program calls it after the first frame): the plan
        // list, then the lesson's trail handed to the board; only once.
        var lesson = function (calls) {
            return calls.filter(function (c) { return /^(getLessonList|getLessonWriteTrail|setAllTrails)/.test(c); });
        };
        compare(lesson(startCalls), []);
        window.showRecordedLesson();
        compare(lesson(probe.take()), ["getLessonList", "getLessonWriteTrail 4175511", "setAllTrails"]);
        window.showRecordedLesson();
        compare(lesson(probe.take()), []);
        // The network view is made hidden and asks for its lines at load.
        verify(!window.detectionNetwork.visible);
        verify(startCalls.indexOf("getAllItemInfor") >= 0, startCalls);
        // One tile per participant.
        verify(find("videoTile0") !== null);
        verify(find("videoTile1") !== null);
    }

    function test_fullScreen() {
        window.setFullScreen(true);
        fuzzyCompare(window.trailBoardBackground.width, 1509.44, 1e-6);
        fuzzyCompare(window.trailBoardBackground.height, 849.06, 1e-6);
        compare(window.x, 0);
        compare(window.y, 0);
        compare(window.width, Screen.width);
        compare(window.height, Screen.desktopAvailableHeight - 1);
        window.setFullScreen(false);
        fuzzyCompare(window.trailBoardBackground.width, 1259.52, 1e-6);
        compare(window.width, Math.floor(Screen.width * 0.7));
        compare(window.height, Math.floor(window.width * 655 / 966));
    }

    function test_closing() {
        window.close();
        compare(probe.take(), ["disconnectSocket", "closeAlllWidget"]);
    }

    function test_lineReportsAndChange_data() {
        return [{ tag: "way A", supplier: "1", expected: ["setChangeOldIpToNew", "changeChanncel"] },
                { tag: "way B", supplier: "2", expected: ["exitWayB", "setChangeOldIpToNew", "changeChanncel"] }];
    }
    function test_lineReportsAndChange(data) {
        probe.supplier = data.supplier;
        mouseClick(find("tool_network"));
        verify(window.detectionNetwork.visible);
        probe.lines.sigSendIpLostDelay("{\"command\":\"serverDelay\"}");
        compare(probe.take(), ["setSigSendIpLostDelay {\"command\":\"serverDelay\"}"]);
        probe.lines.sigSendAddressLostDelayStatues(["127.0.0.1=线路一:=优=127.0.0.1", "127.0.0.2=线路二:=差=0.0.0.0"]);
        compare(window.detectionNetwork.lines.count, 2);
        compare(window.detectionNetwork.lines.get(1).grade, "差");
        probe.lines.sigSendCurrentNetwork("3");
        compare(window.networkStatus, "3");
        probe.lines.sigChangeOldIpToNew();
        verify(!window.detectionNetwork.visible);
        compare(probe.take(), data.expected);
    }

    function test_channelFinished() {
        probe.channel.sigAisleFinished();
        compare(probe.take(), ["setOpenSutdentVideo ", "setOpenSutdentVideo 1"]);
        probe.channel.createRoomFail();
        compare(window.lastPrompt, "createRoomFail");
    }

    function test_prompts() {
        window.trailBoard.sigPromptInterface("changedWay");
        compare(probe.take(), ["changeChanncel"]);
        compare(window.lastPrompt, "changedWay");
        window.trailBoard.sigCloseAllWidgets();
        compare(probe.take(), ["disconnectSocket", "closeAlllWidget"]);
    }

    function test_tools() {
        var pen = find("tool_pen");
        mouseClick(pen);
        verify(window.trailBoardBackground.inputEnabled);
        compare(probe.take(), ["changeBrushSize 0.000977"]);
        mouseClick(find("penWidth2"));
        compare(probe.take(), ["changeBrushSize 0.007812"]);
        mouseClick(find("tool_eraser"));
        compare(probe.take(), ["setCursorShapeTypes 1"]);
        mouseClick(find("eraserSize1"));
        compare(probe.take(), ["setCursorShapeTypes 2"]);
        mouseClick(find("tool_pointer"));
        compare(probe.take(), ["setCursorShapeTypes 4"]);
    }

    function test_plans() {
        probe.cloudClass.sigHandoutInfo([{ "id": 7, "planName": "练习", "planType": 1, "planInfo": { "planId": 7 } },
                                         { "id": 9, "planName": "课件", "planType": 2, "planInfo": { "planId": 501 } }]);
        var plain = find("plan1");
        verify(plain !== null);
        // Once the row has placed its entries.
        tryVerify(function () { return plain.x > 0; });
        // A structured plan asks no courseware pages.
        mouseClick(find("plan0"));
        compare(probe.take().filter(function (c) { return c.indexOf("getCoursewareList") === 0; }), []);
        mouseClick(plain);
        compare(probe.take(), ["getCoursewareList 501", "setCourseware {\"command\":\"courware\"}"]);
    }

    function test_lessonDocsAndUploads() {
        // Both lists asked at opening; the media list kept for the audio view.
        verify(startCalls.indexOf("getCoursewareNameInfor") >= 0, startCalls);
        verify(startCalls.indexOf("getVideoNameInfor") >= 0, startCalls);
        probe.lessonDocs.sigVideoName("{\"data\":[{\"docName\":\"intro.mp3\",\"fileUrl\":\"http://m/intro.mp3\"}]}");
        compare(window.audioList.length, 1);
        compare(window.audioList[0].fileUrl, "http://m/intro.mp3");
        probe.lessonDocs.sigVideoName("not JSON");
        compare(window.audioList.length, 0);
        // An uploaded picture's answer goes to the board as it came; a failure shows the tip.
        probe.loadInfor.sigSendUrlHttp("{\"message\":\"SUCCESS\"}");
        compare(probe.take(), ["upLoadSendUrlHttp {\"message\":\"SUCCESS\"}"]);
        probe.loadInfor.sigUploadFileIamge(true);
        verify(window.lastPrompt !== "图片上传失败");
        probe.loadInfor.sigUploadFileIamge(false);
        compare(window.lastPrompt, "图片上传失败");
    }

    function test_mediaCommands() {
        // The players are made at the first command.
        verify(window.mediaPlayer === null);
        window.trailBoard.sigVideoAudioUrl("video", "3", "pause", "");
        var video = window.mediaPlayer;
        verify(video !== null);
        verify(video.visible);
        window.trailBoard.sigVideoAudioUrl("video", "0", "stop", "");
        verify(!video.visible);
        window.trailBoard.sigVideoAudioUrl("video", "0", "pause", "");
        verify(video.visible);
        // Audio closes the video player.
        window.trailBoard.sigVideoAudioUrl("audio", "0", "stop", "");
        verify(!video.visible);
    }

    // "61": the way changed; every tile takes the lesson's mode and supplier
    // from the roster again. Staying in class resets the tiles.
    function test_tilesRefresh() {
        var tiles = window.videoColumn.tileModel;
        compare(tiles.count, 2);
        compare(tiles.get(1).supplier, "1");
        compare(tiles.get(1).isVideo, "1");
        verify(find("frames0").visible);
        probe.supplier = "2";
        window.curriculum.videoType = "0";
        window.trailBoard.sigPromptInterface("61");
        compare(probe.take(), ["changeChanncel"]);
        for (var i = 0; i < 2; ++i) {
            compare(tiles.get(i).supplier, "2");
            compare(tiles.get(i).isVideo, "0");
        }
        verify(!find("frames0").visible);
        window.curriculum.microphone = "0";
        window.trailBoard.sigPromptInterface("68");
        compare(tiles.get(0).userAudio, "0");
        window.trailBoard.sigPromptInterface("StayInclass");
        compare(probe.take(), ["setStayInclassroom"]);
        compare(tiles.get(1).userAudio, "1");
        compare(tiles.get(1).userAuth, "1");
        compare(tiles.get(1).isVideo, "0");
        compare(tiles.get(1).userOnline, "0");
        compare(tiles.get(0).userOnline, "1");
    }
    // The codes the classroom's pop-up set answers open its tips; their way
    // out closes the preview as the title bar does. Others stay notices.
    function test_popups_data() {
        return [{ tag: "entry refused", code: "0", tip: "loginErrorTip", text: "", button: "okButton" },
                { tag: "kicked out", code: "88", tip: "kickOutTip", text: "当前账号在其他设备进入教室，您已被迫退出", button: "okButton" },
                { tag: "courseware failed", code: "lodingCourseFail", tip: "kickOutTip", text: "课件加载失败，请退出教室重新进入",
                  button: "okButton" },
                { tag: "class ended", code: "65", tip: "dropClassroomBstudentTip", text: "", button: "confirm" }];
    }
    function test_popups(data) {
        var popup = window.popupWidget;
        verify(!popup.visible);
        window.trailBoard.sigPromptInterface(data.code);
        verify(popup.visible);
        var tip = popup[data.tip];
        verify(tip.visible);
        // Only that tip: the room-entry wait is not behind it.
        verify(!popup.waitTip.visible);
        if (data.text !== "")
            compare(tip.showText, data.text);
        verify(!findChild(window.contentItem, "promptView").visible);
        probe.take();
        mouseClick(findChild(tip, data.button));
        compare(probe.take(), ["disconnectSocket", "closeAlllWidget"]);
    }
    function test_noticeCodes() {
        window.trailBoard.sigPromptInterface("51");
        verify(!window.popupWidget.visible);
        var notice = findChild(window.contentItem, "promptView");
        verify(notice.visible);
        compare(findChild(notice, "promptText").text, "学生网络不稳定");
    }

    // The emotion panel asks for its list when first opened; the chosen
    // emotion plays from its local copy and goes to the class.
    function test_emotions() {
        verify(startCalls.indexOf("getGifName currentVersion=1") < 0, startCalls);
        mouseClick(find("tool_emotion"));
        var panel = find("emotionPanel");
        verify(panel !== null);
        verify(panel.visible);
        verify(probe.take().indexOf("getGifName currentVersion=1") >= 0);
        panel.catalogue.sigSenGroundNum(1);
        tryVerify(function () { return findChild(panel, "http://e/g0/smile") !== null; });
        var smile = findChild(panel, "http://e/g0/smile");
        tryVerify(function () { return smile.width > 0; });
        mouseClick(smile);
        compare(probe.take(), ["justImageIsExisting http://e/g0/smile", "setInterfaceUrls http://e/g0/smile"]);
        verify(!panel.visible);
        // One sent in class plays here and is not sent back.
        window.trailBoard.sigSendHttpUrl("http://e/g0/cry");
        compare(probe.take(), ["justImageIsExisting http://e/g0/cry"]);
    }

    // The homework service is made once at opening; its time-out shows a notice.
    function test_homeworkService() {
        compare(startCalls.filter(function (c) { return c === "homework"; }).length, 1);
        probe.homework.requestTimerOut();
        compare(window.lastPrompt, "请求超时");
    }

    // The work order: pictures up first, their addresses joined with "@,";
    // a refused picture stops the order; success closes the view.
    function test_workOrder() {
        verify(window.workOrderView === null);
        mouseClick(find("tool_workorder"));
        var view = window.workOrderView;
        verify(view !== null);
        verify(view.visible);
        mouseClick(findChild(view, "questionType3"));
        mouseClick(findChild(view, "urgentType2"));
        findChild(view, "workOrderContent").text = "画面卡住 a&b=c";
        view.addPicture("/tmp/a.png");
        view.addPicture("/tmp/b.jpg");
        probe.take();
        mouseClick(findChild(view, "workOrderSubmit"));
        compare(probe.take(), ["uploadImage /tmp/a.png", "uploadImage /tmp/b.jpg",
                               "addWorkOrder 3|2|画面卡住 a&b=c|http://u/tmp/a.png@,http://u/tmp/b.jpg"]);
        verify(view.visible);
        window.lessonDocs.sigAddWorkOrder();
        verify(!view.visible);
        compare(window.lastPrompt, "工单已提交");

        view.open();
        compare(view.pictures.length, 0);
        findChild(view, "workOrderContent").text = "没有图片";
        mouseClick(findChild(view, "workOrderSubmit"));
        compare(probe.take(), ["addWorkOrder 1|1|没有图片|"]);

        for (var i = 0; i < 4; ++i)
            view.addPicture("/tmp/p" + i + "-refused.png");
        compare(view.pictures.length, 3);
        mouseClick(findChild(view, "workOrderSubmit"));
        compare(probe.take(), ["uploadImage /tmp/p0-refused.png"]);
        compare(window.lastPrompt, "图片上传失败");
        verify(view.visible);
    }

    // The page bar follows the board and turns it; its edges and a
    // courseware page that cannot go say so; a turned page asks for its media.
    function test_pageBar() {
        var bar = window.pageBar;
        window.trailBoard.sigChangeTotalPage(4);
        probe.take();
        window.trailBoard.sigChangeCurrentPage(2);
        compare(probe.take(), ["getVideoNameInfor"]);
        compare(bar.currentPage, 3);
        compare(bar.totalPage, 4);
        bar.pageCounter.setNextPage();
        bar.pageCounter.setPrePage();
        compare(probe.take(), ["goPage 3", "goPage 1"]);
        mouseClick(find("addPageButton"));
        mouseClick(find("deletePageButton"));
        compare(probe.take(), ["addPage", "deletePage"]);
        window.trailBoard.sigIsCourseWare();
        compare(window.lastPrompt, "课件页不能删除");

        window.trailBoard.sigChangeCurrentPage(3);
        probe.take();
        bar.pageCounter.setNextPage();
        compare(probe.take(), ["goPage 4"]);
        compare(window.lastPrompt, "已经到最后一页了!");
        window.trailBoard.sigChangeCurrentPage(0);
        bar.pageCounter.setPrePage();
        compare(probe.take(), ["getVideoNameInfor", "goPage 0"]);
        compare(window.lastPrompt, "已经到第一页了!");
    }

    // A small-group lesson's list: courseware asks its pages by index, a
    // media file (no pages) plays in its player.
    function test_smallGroupCourseware() {
        probe.cloudClass.sigMiniHandoutInfo([
            { "fileName": "课件一", "type": 1, "images": ["http://p/1.png"] },
            { "fileName": "朗读", "type": 14, "path": "http://m/read.mp3" },
            { "fileName": "短片", "type": 14, "path": "http://m/film.mp4" },
            { "fileName": "图集", "type": 14, "images": ["http://p/2.png"] }]);
        var first = find("plan0");
        verify(first !== null);
        compare(first.text, "课件一");
        tryVerify(function () { return find("plan3") !== null && find("plan3").x > 0; });
        probe.take();
        mouseClick(first);
        compare(probe.take(), ["getCoursewareList 0", "setCourseware {\"command\":\"courware\"}"]);
        mouseClick(find("plan3"));
        compare(probe.take(), ["getCoursewareList 3", "setCourseware {\"command\":\"courware\"}"]);
        mouseClick(find("plan2"));
        compare(probe.take(), []);
        verify(window.mediaPlayer.visible);
        compare(String(window.mediaPlayer.media.source), "http://m/film.mp4");
        mouseClick(find("plan1"));
        verify(!window.mediaPlayer.visible);
        compare(String(window.audioPlayer.media.source), "http://m/read.mp3");
    }

    // No plan list after the adapter's retries: the classroom's tip, whose
    // way out closes the preview.
    function test_planListFailed() {
        probe.cloudClass.sigLoadLessonFail();
        var tip = window.popupWidget.kickOutTip;
        verify(tip.visible);
        compare(tip.showText, "课件加载失败，请退出教室重新进入");
        probe.take();
        mouseClick(findChild(tip, "okButton"));
        compare(probe.take(), ["disconnectSocket", "closeAlllWidget"]);
    }

    // A structured plan: the adapter lays out its columns, which go to the
    // board as a lesson plan; the column bar turns the board to a column.
    function test_structuredPlan() {
        probe.cloudClass.sigHandoutInfo([{ "id": 7, "planName": "结构化教案", "planType": 1, "planInfo": { "planId": 4294967297 } }]);
        probe.take();
        mouseClick(find("plan0"));
        var calls = probe.take();
        compare(calls.slice(0, 2), ["getErrorReasons 4175511 4294967297", "getIdByColumnInfo 4175511 4294967297 1 结构化教案"]);
        compare(calls[2], "lectureCommand " + JSON.stringify({ "planId": "4294967297", "planName": "结构化教案", "columns": [
            { "columnId": "11", "columnName": "学习目标", "columnType": "0", "questions": ["r1"] },
            { "columnId": "12", "columnName": "课堂练习", "columnType": "1", "questions": ["q6", "q4"] }] }));
        var second = find("column1");
        verify(second !== null);
        compare(second.text, "课堂练习");
        tryVerify(function () { return second.x > 0; });
        mouseClick(second);
        compare(probe.take(), ["selectedMenuCommand 0 4294967297 12"]);
        // A plain courseware plan afterwards empties the column bar.
        probe.cloudClass.sigHandoutInfo([{ "id": 9, "planName": "课件", "planType": 2, "planInfo": { "planId": 501 } }]);
        mouseClick(find("plan0"));
        compare(window.columnList.length, 0);
    }

    // A student's answer: the question is fetched again after the delay and
    // shown in browse mode.
    function test_answeredQuestion() {
        window.questionPreview.answerDelayMs = 50;
        window.trailBoard.sigAnalysisQuestionAnswer(4175511, "q4", "7", "12");
        compare(probe.take(), []);
        var got = [];
        tryVerify(function () { got = got.concat(probe.take()); return got.length > 0; });
        compare(got, ["findQuestionDetailById 4175511 7 12 q4"]);
        probe.cloudClass.sigErrorList([{ "id": 1, "name": "计算错误" }, { "id": 2, "name": "审题不清" }]);
        probe.cloudClass.sigQuestionInfo({ "id": "q4", "questionType": 4, "content": "填空", "score": 5 }, [["1"]], [], true);
        var preview = window.questionPreview;
        verify(preview.visible);
        verify(preview.browseStatus);
        verify(preview.questionHost.fillBlankView.visible);

        // The correction goes to the platform first, to the class once it took it.
        // (The bar lies left of the small test screen: its controls are called.)
        var bar = preview.correctionBar;
        verify(bar.visible);
        bar.choose(1);
        compare(bar.scoreText, "5");
        bar.choose(2);
        findChild(bar, "correctionScore").text = "2.5";
        tryVerify(function () { return findChild(bar, "reason1") !== null; });
        bar.reasonIndex = 1;
        bar.submit();
        compare(probe.take(), ["saveTeacherComment 4175511 7 12 " + JSON.stringify({
            "questionId": "q4", "childQuestionId": "", "remarkUrl": "", "remarkTime": 0, "errorType": 2, "errorTypeId": 2,
            "errorName": "审题不清", "score": 2.5, "questionStatus": 2 })]);
        probe.cloudClass.sigCorreSuccess();
        compare(probe.take(), ["correctCommand|7|12|q4||2|2.5|审题不清|2"]);
        compare(window.lastPrompt, "批改已提交");
        // A success nobody waits for sends nothing.
        probe.cloudClass.sigCorreSuccess();
        compare(probe.take(), []);

        // A composite question is corrected part by part.
        probe.cloudClass.sigQuestionInfo({ "id": "q6", "questionType": 6, "childQuestionInfo": [
            { "id": "c1", "questionType": 3, "score": 2 }, { "id": "c2", "questionType": 5, "score": 3 }] }, [], [], true);
        mouseClick(findChild(preview, "nextPart"));
        compare(bar.childQuestionId, "c2");
        bar.choose(0);
        bar.submit();
        var sent = probe.take();
        compare(sent.length, 1);
        verify(sent[0].indexOf("\"childQuestionId\":\"c2\"") > 0, sent[0]);
        verify(sent[0].indexOf("\"questionId\":\"q6\"") > 0, sent[0]);
        // An answered question is not set as an exercise again; questions the teacher turns to are not corrected.
        verify(!findChild(preview, "startExercise").visible);
        probe.cloudClass.sigQuestionInfo({ "id": "q1", "questionType": 1 }, [], [], false);
        verify(!bar.visible);
    }

    // The board's question page: the adapter is asked for it and the
    // classroom's question views draw it; other pages hide the view.
    function test_questionPreview() {
        var preview = window.questionPreview;
        verify(!preview.visible);
        window.trailBoard.sigCurrentQuestionId("7", "12", "q1", 0, false);
        compare(probe.take(), ["filterQuestionInfo 7 12 q1"]);
        probe.cloudClass.sigQuestionInfo({ "id": "q1", "questionType": 1, "content": "1 + 1 = ?",
                                           "questionItems": [{ "itemName": "A", "contents": "2" }, { "itemName": "B", "contents": "3" }] },
                                         [["A"]], [], false);
        verify(preview.visible);
        verify(preview.questionHost.singleChoiceView.visible);
        verify(!preview.questionHost.singleChoiceView.enabled);
        // Set as an exercise: the tip only the first time.
        var start = findChild(preview, "startExercise");
        verify(start.visible);
        preview.startExercise();
        compare(probe.take(), ["startExercise q1 7 12"]);
        verify(preview.exerciseTip.visible);
        preview.exerciseTip.visible = false;
        preview.startExercise();
        compare(probe.take(), ["startExercise q1 7 12"]);
        verify(!preview.exerciseTip.visible);
        verify(!findChild(preview, "questionParts").visible);

        probe.cloudClass.sigQuestionInfo({ "id": "q6", "questionType": 6, "childQuestionInfo": [
            { "id": "c1", "questionType": 3, "content": "对吗" }, { "id": "c2", "questionType": 5, "content": "说说看" }] }, [], [], false);
        verify(preview.questionHost.judgmentView.visible);
        compare(findChild(preview, "partNumber").text, "1/2");
        mouseClick(findChild(preview, "nextPart"));
        compare(findChild(preview, "partNumber").text, "2/2");
        verify(preview.questionHost.shortAnswerView.visible);
        verify(!preview.questionHost.judgmentView.visible);

        probe.cloudClass.sigLearningTarget({ "itemType": 0, "content": "page one" });
        verify(preview.questionHost.textPage.visible);
        compare(preview.questionHost.textPageText.text, "page one");

        // The question's own page drawn keeps it; a page without a question hides it.
        window.trailBoard.sigSendUrl("", 1, 1, false, "q1");
        verify(preview.visible);
        window.trailBoard.sigSendUrl("http://p/1.png", 1, 1, false, "-2");
        verify(!preview.visible);
        probe.cloudClass.sigLearningTarget({ "itemType": 0, "content": "page two" });
        verify(preview.visible);
        window.trailBoard.sigCurrentQuestionId("7", "12", "", 0, false);
        verify(!preview.visible);
        compare(probe.take().filter(function (c) { return c.indexOf("filterQuestionInfo") === 0; }), []);
        probe.cloudClass.sigGetQuestionFail();
        compare(window.lastPrompt, "题目加载失败");
    }
}
