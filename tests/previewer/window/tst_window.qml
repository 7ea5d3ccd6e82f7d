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
        // On opening: the plan list, then the trail of the lesson handed to the board.
        compare(startCalls.filter(function (c) { return /^(getLessonList|getLessonWriteTrail|setAllTrails)/.test(c); }),
                ["getLessonList", "getLessonWriteTrail 4175511", "setAllTrails"]);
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
        window.detectionNetwork.open();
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
        mouseClick(find("plan0"));
        compare(probe.take(), []);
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
        var video = findChild(window.contentItem, "mediaPlayer");
        verify(video !== null);
        verify(!video.visible);
        window.trailBoard.sigVideoAudioUrl("video", "3", "pause", "");
        verify(video.visible);
        window.trailBoard.sigVideoAudioUrl("video", "0", "stop", "");
        verify(!video.visible);
        window.trailBoard.sigVideoAudioUrl("video", "0", "pause", "");
        verify(video.visible);
        // Audio closes the video player.
        window.trailBoard.sigVideoAudioUrl("audio", "0", "stop", "");
        verify(!video.visible);
    }
}
