import QtQuick 2.7
import QtTest 1.1
import "fakes"

// The board view inside a stand-in of the classroom window: the names it
// reaches in the window's context are defined here.
Item {
    id: root
    width: 1000
    height: 620

    property real fullWidths: 1440
    property real fullHeights: 900
    property real widthRate: 1.0
    property real heightRate: 1.0
    property int coursewareType: 1
    property int currentCourwareType: 1
    property bool isSynCompletes: false
    property int hiddenCursorViews: 0

    function hideNewCursorView() { hiddenCursorViews++; }

    Recorder {
        id: curriculumData
        property bool authType: false
        property string brush: "0"
        property string isVideo: "1"
        function getCurrentUserType() { return "A"; }
        function getAuthType() { return authType; }
        function getUserBrushPermissions() { return brush; }
        function getCurrentToken() { return "tok"; }
        function getCurrentUserId() { return "1001"; }
        function isTeacher(id) { return id === "T1" ? "1" : "0"; }
        function getUserName(id) { return id === "T1" ? "王老师" : "小明"; }
        function getUserType(id) { return id === "B1" ? "B" : "A"; }
        function getIsVideo() { return isVideo; }
        function isAutoDisconnectServer() { return false; }
        function getAllStudentInfo() { return []; }
    }
    Recorder {
        id: cloudTipView
        function setTipViewText(text) { record("setTipViewText", arguments); }
        function tips() { return callsOf("setTipViewText").map(function (c) { return c.args[0]; }); }
    }
    Recorder {
        id: videoToolBackground
        function setStartClassTimeData(t) { record("setStartClassTimeData", arguments); }
        function updateUserOnlineAuth(t, s) { record("updateUserOnlineAuth", arguments); }
        function updateMute(u, s) { record("updateMute", arguments); }
        function updateTrophy(u) { record("updateTrophy", arguments); }
        function updateUserAuthorize(u, a, b, c, d) { record("updateUserAuthorize", arguments); }
        function resetStatus() { record("resetStatus", arguments); }
    }
    Recorder {
        id: rosterView
        function updateReward(u) { record("updateReward", arguments); }
        function updateUserAuth(u, a, b, c, d) { record("updateUserAuth", arguments); }
        function resetStatus() { record("resetStatus", arguments); }
    }
    Recorder { id: randomSelectionView; property bool visible: true
        function randomByGiveData(s, u) { record("randomByGiveData", arguments); } }
    Recorder { id: responderView; function resetResponderView(d) { record("resetResponderView", arguments); } }
    Recorder { id: timerView; function resetViewData(d) { record("resetViewData", arguments); } }
    Recorder {
        id: mediaPlayer
        property bool visible: false
        property bool playStatues: true
        property real playTipContentTimes: 0
        function stopVideo() { record("stopVideo", arguments); }
        function pauseVideo() { record("pauseVideo", arguments); }
        function setAudioUrl(u) { record("setAudioUrl", arguments); }
    }
    Recorder {
        id: audioPlayer
        property bool visible: false
        property bool playStatues: true
        property real playTipContentTimes: 0
        function stopVideo() { record("stopVideo", arguments); }
        function pauseVideo() { record("pauseVideo", arguments); }
        function setAudioUrl(u) { record("setAudioUrl", arguments); }
    }
    Recorder {
        id: cloudRoomMenu
        property bool visible: false
        property int columns: 2
        function getModelCount() { return columns; }
        function updateUiIndexview(c, p) { record("updateUiIndexview", arguments); }
    }
    Recorder { id: cloudModifyPageView; function resetAllItemView() { record("resetAllItemView", arguments); } }
    Recorder { id: modifyHomework; function resetModifyView(q) { record("resetModifyView", arguments); } }
    QtObject { id: knowledgesView; property var dataModel: ({}); property var childQuestionInfoModel: [] }
    QtObject { id: bottomToolbars; property int currentPage: 1 }
    QtObject { id: toobarWidget }
    QtObject { id: getOffSetImage; signal reShowOffsetImage() }

    TestCase {
        id: testCase
        name: "BoardView"
        when: windowShown

        property var view: null
        property var board: null
        property var white: null
        property var courseware: null

        SignalSpy { id: promptSpy; signalName: "sigPromptInterfaceHandl" }
        SignalSpy { id: pagesSpy; signalName: "sigChangeCurrentPages" }
        SignalSpy { id: exitSpy; signalName: "sendExitRoomName" }

        function init() {
            root.coursewareType = 1;
            curriculumData.authType = false;
            curriculumData.brush = "0";
            curriculumData.isVideo = "1";
            cloudTipView.clear();
            videoToolBackground.clear();
            mediaPlayer.clear();
            audioPlayer.clear();
            var component = Qt.createComponent("qrc:/board/TrailBoardBackground.qml");
            verify(component.status === Component.Ready, component.errorString());
            view = createTemporaryObject(component, root, {
                "width": 1000, "height": 620,
                "coursewareViewSource": Qt.resolvedUrl("fakes/FakeCourseWareControlView.qml")
            });
            verify(view !== null);
            board = view.trailBoard;
            white = view.whiteBoard;
            courseware = view.coursewareView.item;
            verify(courseware !== null, "courseware stand-in loaded");
            promptSpy.target = view;
            promptSpy.clear();
            pagesSpy.target = view;
            pagesSpy.clear();
            exitSpy.target = view;
            exitSpy.clear();
        }

        function emitted() {
            var list = [];
            for (var i = 0; i < promptSpy.count; ++i)
                list.push(promptSpy.signalArguments[i][0]);
            return list;
        }

        function test_promptCodes_data() {
            return [
                {tag: "opencarm starts the video strip's class time", code: "opencarm", emits: [], tips: [], handl: true, classTime: 1},
                {tag: "65 lesson ended", code: "65", emits: ["65"], tips: [], handl: true},
                {tag: "51", code: "51", emits: ["51"], tips: [], handl: true},
                {tag: "61", code: "61", emits: ["61"], tips: [], handl: true},
                {tag: "63", code: "63", emits: ["63"], tips: [], handl: true},
                {tag: "64", code: "64", emits: ["64"], tips: [], handl: true},
                {tag: "62 without the auth type", code: "62", emits: ["62"], tips: [], handl: true},
                {tag: "62 granted", code: "62", auth: true, brush: "1", start: false, emits: ["62"], tips: ["老师授权成功!"], handl: true},
                {tag: "62 withdrawn", code: "62", auth: true, brush: "0", emits: ["62"], tips: ["老师取消授权!"], handl: false},
                {tag: "0", code: "0", emits: ["0"], tips: [], handl: true},
                {tag: "1", code: "1", emits: ["1"], tips: [], handl: true},
                {tag: "2", code: "2", emits: ["2"], tips: [], handl: true},
                {tag: "22 free mode blocks the board", code: "22", emits: ["22"], tips: ["当前是自由操作模式只允许翻页!"], handl: false},
                {tag: "23 changes nothing", code: "23", emits: [], tips: [], handl: true},
                {tag: "6 changes nothing", code: "6", emits: [], tips: [], handl: true},
                {tag: "56", code: "56", emits: ["56"], tips: [], handl: true},
                {tag: "70", code: "70", emits: ["70"], tips: ["翻页请求已获得!"], handl: true},
                {tag: "71", code: "71", emits: ["71"], tips: ["这一页还没讲完，先认真听讲吧!"], handl: true},
                {tag: "72", code: "72", emits: ["72"], tips: ["老师收回权限!"], handl: true},
                {tag: "68", code: "68", emits: ["68"], tips: [], handl: true},
                {tag: "66", code: "66", emits: ["66"], tips: [], handl: true},
                {tag: "67", code: "67", emits: ["67"], tips: [], handl: true},
                {tag: "80", code: "80", emits: ["80"], tips: [], handl: true},
            ];
        }

        function test_promptCodes(data) {
            curriculumData.authType = data.auth === true;
            curriculumData.brush = data.brush !== undefined ? data.brush : "0";
            view.isHandl = data.start !== undefined ? data.start : true;
            board.sigPromptInterface(data.code);
            compare(emitted(), data.emits);
            compare(cloudTipView.tips(), data.tips);
            compare(view.isHandl, data.handl);
            compare(videoToolBackground.count("setStartClassTimeData"), data.classTime || 0);
            if (data.classTime)
                compare(videoToolBackground.last("setStartClassTimeData")[0], 100000);
        }

        function test_blockedBoardSwallowsInput() {
            mouseClick(view, 500, 300);
            compare(white.presses, 1);
            board.sigPromptInterface("22");
            verify(!white.enabled);
            mouseClick(view, 500, 300);
            compare(white.presses, 1);
        }

        function test_pageImage_data() {
            return [
                {tag: "only the first https is replaced", url: "https://127.0.0.1:9/https/p1.png", w: 1, h: 1, type: 1,
                 sources: [["", 1, "http://127.0.0.1:9/https/p1.png", 1, 1, "tok"]], visible: [[1, true]]},
                {tag: "a clipped page is sized to the board", url: "http://127.0.0.1:9/p2.png", w: 0.5, h: 0.4, type: 1,
                 sources: [["", 1, "http://127.0.0.1:9/p2.png", 0.5, 0.4, "tok"], ["", 1, "http://127.0.0.1:9/p2.png", 500, 248, "tok"]],
                 visible: [[1, true]]},
                {tag: "H5 on show only records", url: "https://127.0.0.1:9/p3.png", w: 0.7, h: 0.6, type: 3, sources: [], visible: []},
                {tag: "a blank page hides the view", url: "", w: 1, h: 1, type: 1, sources: [], visible: [[1, false]]},
            ];
        }

        function test_pageImage(data) {
            root.coursewareType = data.type;
            board.sigSendUrl(data.url, data.w, data.h);
            compare(view.bgImgUrl, data.url);
            compare(view.imageWRate, data.w);
            compare(view.imageHRate, data.h);
            compare(courseware.log.callsOf("setCoursewareSource").map(function (c) { return c.args; }), data.sources);
            compare(courseware.log.callsOf("setCoursewareVisible").map(function (c) { return c.args; }), data.visible);
            if (data.url === "" && data.type !== 3) {
                compare(white.log.last("setCurrentImgUrl"), [""]);
                compare(white.log.last("setCurrentImageHeight"), [620]);
                compare(white.log.last("getOffSetImage"), [0, 0, 1.0]);
            } else {
                compare(white.log.count("getOffSetImage"), 0);
            }
        }

        function test_reShownImageReloads() {
            board.sigSendUrl("http://127.0.0.1:9/p.png", 1, 1);
            courseware.log.clear();
            getOffSetImage.reShowOffsetImage();
            var args = courseware.log.last("setCoursewareSource");
            verify(/^image:\/\/offsetImage\/0\.\d+/.test(args[2]), args[2]);
            compare(args[3], 1000);
            compare(args[4], 620);
        }

        function test_secondScreenshotIsIgnored() {
            var shot = screenshotLog();
            verify(shot !== null);
            view.setScreenShotPicture();
            view.setScreenShotPicture();
            compare(shot.count("grabImage"), 1);
            compare(shot.last("grabImage")[0], view);
            // Upload finished: the next screenshot goes through.
            uploadHelper().sigUploadFileIamge(true);
            view.setScreenShotPicture();
            compare(shot.count("grabImage"), 2);
        }

        function screenshotLog() { return helper("grabImage"); }
        function uploadHelper() { return helper("uploadFileIamge"); }
        // The stand-in helpers are plain objects among the view's resources.
        function helper(functionName) {
            for (var i = 0; i < view.resources.length; ++i) {
                var o = view.resources[i];
                if (o && typeof o[functionName] === "function")
                    return o;
            }
            return null;
        }

        function test_uploadReply() {
            var upload = uploadHelper();
            verify(upload !== null);
            upload.sigSendUrlHttp("");
            compare(board.log.count("upLoadSendUrlHttp"), 0);
            upload.sigSendUrlHttp('{"result":"success","data":"http://127.0.0.1:9/u.png"}');
            compare(board.log.last("upLoadSendUrlHttp"), ['{"result":"success","data":"http://127.0.0.1:9/u.png"}']);
            upload.sigUploadFileIamge(false);
            compare(cloudTipView.tips(), ["图片上传失败"]);
            verify(!view.uploadWaitCover.visible);
        }

        function test_shapePanelLifecycle() {
            view.setDrawPolygon(3);
            var panel = view.itemPolygonPanelFrame;
            verify(panel !== null);
            verify(view.shapePanelBackground.visible);
            compare(panel.width, view.width);
            compare(panel.height, view.height);
            view.setDrawPolygon(1); // one panel at a time
            compare(view.itemPolygonPanelFrame, panel);
            var text = panel.panel.doneBtnClicked;
            verify(text.indexOf('"command":"polygon"') >= 0);

            panel.sigOkItemPolygonPanelFrame(text);
            compare(white.log.last("drawLocalGraphic"), [text, 620, 0]);
            compare(view.itemPolygonPanelFrame, null);
            verify(!view.shapePanelBackground.visible);

            view.setDrawPolygon(1);
            panel = view.itemPolygonPanelFrame;
            verify(panel.panel.doneBtnClicked.indexOf('"command":"ellipse"') >= 0);
            panel.sigClearItemPolygonPanelFrame();
            compare(view.itemPolygonPanelFrame, null);
            compare(white.log.count("drawLocalGraphic"), 1);
        }

        function test_pageReminders() {
            view.setLastPageRemind();
            verify(view.tipBar.visible);
            compare(view.tipBarText.text, "已经到最后一页了");
            view.setFirstPageRemind();
            compare(view.tipBarText.text, "已经到第一页了");
            view.setApplyPage();
            verify(!view.tipBar.visible);
            compare(cloudTipView.tips(), ["向老师发送翻页请求!"]);
            compare(board.log.count("setApplyPage"), 1);
        }

        function test_pageChangeOnH5() {
            root.coursewareType = 3;
            bottomToolbars.currentPage = 1;
            board.sigChangeCurrentPage(4);
            compare(pagesSpy.signalArguments[0][0], 5);
            compare(courseware.log.last("coursewareOperation"), [3, 4, 4]);
            courseware.log.clear();
            bottomToolbars.currentPage = 5;
            board.sigChangeCurrentPage(4);
            compare(courseware.log.count("coursewareOperation"), 0);
        }

        function test_cameraMicrophoneTips_data() {
            return [
                {tag: "teacher's camera off", video: "1", id: "T1", camera: "0", mic: "1", tips: ["老师 王老师 关闭本地摄像头"]},
                {tag: "student's microphone off, camera unchanged", video: "1", id: "S1", camera: "1", mic: "0", tips: ["学生 小明 关闭本地麦克风"]},
                {tag: "camera change hides a microphone change", video: "1", id: "S1", camera: "0", mic: "0", tips: ["学生 小明 关闭本地摄像头"]},
                {tag: "without video only the microphone counts", video: "0", id: "S1", camera: "0", mic: "0", tips: ["学生 小明 关闭本地麦克风"]},
                {tag: "turned back on: no tip", video: "1", id: "S1", camera: "1", mic: "1", tips: []},
            ];
        }

        function test_cameraMicrophoneTips(data) {
            curriculumData.isVideo = data.video;
            board.sigUserIdCameraMicrophone(data.id, data.camera, data.mic);
            compare(cloudTipView.tips(), data.tips);
            compare(view.microphoneStatus, data.mic);
        }

        function test_exitAndDrop() {
            board.sigExitRoomIds("B1");
            compare(cloudTipView.tips(), ["学生 小明 退出教室"]);
            compare(exitSpy.count, 0);
            board.sigExitRoomIds("S1");
            compare([exitSpy.signalArguments[0][0], exitSpy.signalArguments[0][1]], ["A", "小明"]);
            board.sigDroppedRoomIds("T1");
            compare(cloudTipView.tips()[1], "老师 王老师 掉线");
        }

        function test_playAv_data() {
            return [
                {tag: "audio from 12 s", d: {suffix: "mp3", flagState: 0, playTimeSec: 12, path: "http://127.0.0.1:9/m/a.mp3"},
                 player: "audio", url: "http://127.0.0.1:9/m/a.mp3", time: 12000, shown: false},
                {tag: "video from 3 s", d: {suffix: ".mp4", flagState: 0, playTimeSec: 3, path: "http://127.0.0.1:9/m/v.mp4"},
                 player: "video", url: "http://127.0.0.1:9/m/v.mp4", time: 3000, shown: true},
                {tag: "video stop hides it", d: {suffix: "mp4", flagState: 2, playTimeSec: 0, path: ""},
                 player: "video", stopped: true, shown: false},
            ];
        }

        function test_playAv(data) {
            mediaPlayer.visible = data.player === "video" ? false : true;
            board.sigPlayAv(data.d);
            var player = data.player === "audio" ? audioPlayer : mediaPlayer;
            var other = data.player === "audio" ? mediaPlayer : audioPlayer;
            compare(other.count("stopVideo"), 1);
            if (data.stopped) {
                compare(player.count("stopVideo"), 1);
                compare(player.count("setAudioUrl"), 0);
            } else {
                compare(player.count("pauseVideo"), 1);
                compare(player.playTipContentTimes, data.time);
                compare(player.last("setAudioUrl"), [data.url]);
            }
            compare(mediaPlayer.visible, data.shown);
        }

        function test_authChangeOfOwnUser() {
            board.sigAuthChange("1001", 1, 0, 1, 1, true);
            verify(!board.enabled);
            verify(!white.enabled);
            compare(root.isSynCompletes, true);
            compare(videoToolBackground.last("updateUserAuthorize"), ["1001", 1, 0, 1, 1]);
            board.sigAuthChange("1001", 1, 1, 1, 1, true);
            verify(board.enabled);
        }
    }
}
