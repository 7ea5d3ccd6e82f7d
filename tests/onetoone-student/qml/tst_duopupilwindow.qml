import QtQuick 2.12
import QtTest 1.2
import "qrc:/"

// The student's window logic on small fakes of the board, the roster and
// the channel: the prompt codes, the dialogs that end the program, the
// permission gating of pages and tools, the leave flow, the video panel's
// channel answers and minute report, and the network popup.
Item {
    id: root
    width: 1200
    height: 800

    QtObject {
        id: fakeBoard
        property var calls: []
        signal sigVideoSpan(string videoSpan)
        function note(text) { var c = calls; c.push(text); calls = c; }
        function disconnectSocket() { note("disconnectSocket"); }
        function selectWidgetType(t) { note("selectWidgetType " + t); }
        function setApplyPage() { note("setApplyPage"); }
        function goPage(p) { note("goPage " + p); }
        function setSendEndLessonRequest() { note("setSendEndLessonRequest"); }
        function creatRoomSuccess() { note("creatRoomSuccess"); }
        function creatRoomFail() { note("creatRoomFail"); }
        function slotRequestVideoSpan() { note("slotRequestVideoSpan"); }
        function changeBrushSize(s) { note("changeBrushSize"); }
        function changeEraserSize(s) { note("changeEraserSize"); }
        function setOperationVideoOrAudio(u, v, a, ping) {
            note("setOperationVideoOrAudio " + [u, v, a, ping].join(" "));
            // The real board keeps the state in the record the roster reads.
            if (u === "0") {
                fakeRoster.cameras["0"] = v;
                fakeRoster.microphones["0"] = a;
            }
        }
    }
    QtObject {
        id: fakeChannel
        property var calls: []
        signal createRoomSucess()
        signal createRoomFail()
        signal sigRequestVideoSpan()
        signal sigAudioVolumeIndication(int uid, int totalVolume)
        function note(text) { var c = calls; c.push(text); calls = c; }
        function closeAlllWidget() { note("closeAlllWidget"); }
        function initVideoChancel() { note("initVideoChancel"); }
        function changeChanncel() { note("changeChanncel"); }
        function closeAudio(s) { note("closeAudio " + s); }
        function closeVideo(s) { note("closeVideo " + s); }
        function setStayInclassroom() { note("setStayInclassroom"); }
        function enterChannelV2(span) { note("enterChannelV2 " + span); }
    }
    QtObject {
        id: fakeCurriculum
        property string userType: "A"
        property bool teacherOnline: true
        property bool otherTeacher: false
        property string camera: "1"
        property string microphone: "0"
        property int subjectId: 3
        property int lessonType: 10
        property int applicationType: 0
        function getCurrentUserType() { return userType; }
        function justTeacherOnline() { return teacherOnline; }
        function justHasTeacherInRoom() { return otherTeacher; }
        function getUserCamcera(id) { return camera; }
        function getUserPhone(id) { return microphone; }
    }

    // The roster of a lesson with a teacher, the student ("0") and a further student.
    QtObject {
        id: fakeRoster
        property var listAllUserId: ["10001", "0", "30001"]
        property var online: ({})
        property var cameras: ({})
        property var microphones: ({})
        property var rights: ({})
        property string ownRight: "0"
        property int subjectId: 3
        property int lessonType: 10
        property int applicationType: 0
        signal sigListAllUserId(var list)
        function reset() {
            listAllUserId = ["10001", "0", "30001"];
            online = { "10001": "1", "0": "1", "30001": "0" };
            cameras = { "10001": "1", "0": "1", "30001": "1" };
            microphones = { "10001": "1", "0": "1", "30001": "1" };
            rights = { "10001": "1", "30001": "0" };
            ownRight = "0";
        }
        function getListAllUserId() { sigListAllUserId(listAllUserId); }
        function getUserName(id) { return { "10001": "Li", "30001": "Ben" }[id]; }
        function justUserOnline(id) { return online[id] || "0"; }
        function isTeacher(id) { return id === "10001" ? "1" : "0"; }
        function getUserBrushPermissions() { return ownRight; }
        function getUserIdBrushPermissions(id) { return rights[id] || "0"; }
        function getIsVideo() { return "1"; }
        function getUserCamcera(id) { return cameras[id] || "0"; }
        function getUserPhone(id) { return microphones[id] || "0"; }
        function getUserUrl(id) { return ""; }
        function getUserChanncel() { return "1"; }
        function getCurrentUserType() { return "A"; }
    }
    // A tool's panel: open while it has the focus.
    Component {
        id: panelComponent
        FocusScope {
            property double brushWidth: 0.002
            property double eraserSize: 0.03
            property int colourCalls: 0
            function setPenColor() { colourCalls += 1; }
            function setPenWidth() { }
        }
    }

    Component { id: popupComponent; PopupWidget { anchors.fill: parent; board: fakeBoard; channel: fakeChannel; curriculum: fakeCurriculum; popupMs: 50 } }
    Component { id: pageBarComponent; BottomToolbars { board: fakeBoard; totalPage: 3; currentPage: 1 } }
    Component { id: toolsComponent; ToobarWidget { board: fakeBoard } }
    Component { id: exitDialogComponent; TipDropClassroom { board: fakeBoard } }
    Component { id: confirmComponent; TipExitClassroomItem { } }
    Component { id: videoComponent; VideoToolBackground { board: fakeBoard; channel: fakeChannel; curriculum: fakeCurriculum; tickMs: 20 } }
    Component { id: rosterVideoComponent; VideoToolBackground { width: 266; height: 900; board: fakeBoard; channel: fakeChannel; curriculum: fakeRoster } }
    Component { id: networkComponent; LuTipNetworkView { } }
    Component { id: signalSpy; SignalSpy { } }

    TestCase {
        name: "DuopupilWindow"
        when: windowShown

        function init() {
            fakeBoard.calls = [];
            fakeChannel.calls = [];
            fakeCurriculum.userType = "A";
            fakeCurriculum.teacherOnline = true;
            fakeCurriculum.otherTeacher = false;
            fakeRoster.reset();
        }

        function spy(target, name) {
            return createTemporaryObject(signalSpy, root, { target: target, signalName: name });
        }

        function test_promptCodes_data() {
            return [
                { tag: "1 synchronising", code: "1", type: "A", current: "waiting", message: "正在同步上课记录...", tip: "" },
                { tag: "2 for A", code: "2", type: "A", current: "", message: "", tip: "" },
                { tag: "2 for B", code: "2", type: "B", current: "waiting", message: "请求进入教室...", tip: "" },
                { tag: "22 free mode", code: "22", type: "A", current: "waiting", message: "进入教室中…", tip: "当前是自由操作模式只允许翻页!" },
                { tag: "23", code: "23", type: "A", current: "waiting", message: "进入教室中…", tip: "当前是自由操作模式，开始上课后操作记录会被清空哦!" },
                { tag: "64", code: "64", type: "A", current: "cannotLeave", message: "暂时不能离开，请认真听讲", tip: "" },
                { tag: "65 for B", code: "65", type: "B", current: "leaveNotice", message: "课程结束请退出教室", tip: "" },
                { tag: "66 closes the waiting view", code: "66", type: "A", current: "", message: "", tip: "" },
                { tag: "70", code: "70", type: "A", current: "waiting", message: "进入教室中…", tip: "翻页请求已获得!" },
                { tag: "71", code: "71", type: "A", current: "waiting", message: "进入教室中…", tip: "这一页还没讲完，先认真听讲吧!" },
                { tag: "72", code: "72", type: "A", current: "waiting", message: "进入教室中…", tip: "老师收回权限!" },
                { tag: "80", code: "80", type: "A", current: "kickOut", message: "当前账号在其他设备进入教室，您已被迫退出", tip: "" },
                { tag: "lesson list", code: "getLessonListFail", type: "A", current: "fatal", message: "课件加载失败，请退出教室重新进入", tip: "" },
                { tag: "channel", code: "createRoomFail", type: "A", current: "fatal", message: "加入音视频通道失败，请退出重试", tip: "" },
                { tag: "no permission", code: "noselectpower", type: "A", current: "noPower", message: "没有操作权限，暂不能操作啦", tip: "" },
                { tag: "teacher back", code: "startclass", type: "A", current: "teacherBack", message: "老师回来啦，现在继续上课", tip: "" }
            ];
        }

        function test_promptCodes(data) {
            fakeCurriculum.userType = data.type;
            var popup = createTemporaryObject(popupComponent, root);
            var tips = spy(popup, "tip");
            popup.setPopupWidget(data.code);
            compare(popup.current, data.current);
            compare(popup.message, data.message);
            compare(tips.count, data.tip === "" ? 0 : 1);
            if (data.tip !== "")
                compare(tips.signalArguments[0][0], data.tip);
            compare(fakeChannel.calls.length, 0);
        }

        function test_blockingDialogKeepsOthersOut() {
            var popup = createTemporaryObject(popupComponent, root);
            popup.setPopupWidget("0");
            verify(popup.blocking);
            popup.setPopupWidget("1");
            popup.setPopupWidget("64");
            compare(popup.current, "loginError");
            // Its button ends the program.
            popup.endProgram();
            compare(fakeBoard.calls, ["disconnectSocket"]);
            compare(fakeChannel.calls, ["closeAlllWidget"]);
        }

        function test_addressViewLetsOnlyItsCodes() {
            var popup = createTemporaryObject(popupComponent, root);
            popup.setPopupWidget("showAutoChangeIpview");
            compare(popup.current, "address");
            popup.setPopupWidget("64");
            compare(popup.current, "address");
            popup.setPopupWidget("autoChangeIpFail");
            compare(popup.addressState, "fail");
            popup.setPopupWidget("autoChangeIpSuccess");
            tryCompare(popup, "current", "", 2000);
            verify(!popup.addressView);
            popup.setPopupWidget("64");
            compare(popup.current, "cannotLeave");
        }

        function test_endings() {
            var popup = createTemporaryObject(popupComponent, root);
            popup.setPopupWidget("63");
            compare(popup.message, "正在离开教室，稍后可以回来继续上课哦！");
            compare(fakeChannel.calls.length, 0);
            tryCompare(fakeChannel, "calls", ["closeAlllWidget"], 2000);
            compare(fakeBoard.calls, ["disconnectSocket"]);

            init();
            popup = createTemporaryObject(popupComponent, root);
            popup.setPopupWidget("67");
            compare(fakeBoard.calls, ["disconnectSocket"]);
            compare(fakeChannel.calls, ["closeAlllWidget"]);
        }

        function test_ratingCodes() {
            var popup = createTemporaryObject(popupComponent, root);
            var rating = spy(popup, "ratingRequested");
            popup.setPopupWidget("56");
            compare(fakeBoard.calls, ["selectWidgetType 2"]);
            compare(rating.count, 1);
            popup.setPopupWidget("65");
            compare(rating.count, 2);
        }

        function test_pageBar_data() {
            return [
                { tag: "no teacher permission", teacher: false, page: true, calls: [], popup: "noPower", tip: 0 },
                { tag: "teacher permission only", teacher: true, page: false, calls: ["setApplyPage"], popup: "waiting", tip: 1 },
                { tag: "both", teacher: true, page: true, calls: ["goPage 2"], popup: "waiting", tip: 0 }
            ];
        }

        function test_pageBar(data) {
            var popup = createTemporaryObject(popupComponent, root);
            var bar = createTemporaryObject(pageBarComponent, root, { popup: popup, hasTeacherEmpowerment: data.teacher, whetherAllowedClick: data.page });
            var tips = spy(bar, "tip");
            bar.nextPage();
            compare(fakeBoard.calls, data.calls);
            compare(popup.current, data.popup);
            compare(tips.count, data.tip);
            if (data.tip)
                compare(tips.signalArguments[0][0], "向老师发送翻页请求!");
            // The arrows show the disabled state unless both rights are there.
            compare(bar.bar.arrowPicture("next", false), data.teacher && data.page ? "qrc:/images/nexttwox.png"
                                                                                  : "qrc:/images/next_nonetwox.png");
        }

        function test_toolsNeedTheBrushRight() {
            var popup = createTemporaryObject(popupComponent, root);
            var tools = createTemporaryObject(toolsComponent, root, { popup: popup, teacherEmpowerment: false });
            verify(!tools.choose("pen"));
            compare(popup.current, "noPower");
            compare(fakeBoard.calls, []);
            tools.teacherEmpowerment = true;
            verify(tools.choose("pen"));
            verify(tools.choose("eraser"));
            compare(fakeBoard.calls, ["changeBrushSize", "changeEraserSize"]);
        }

        // The list makes its tiles when it lays out.
        function tile(video, id) {
            tryVerify(function() { return findChild(video, "entry_" + id) !== null; }, 2000, "entry_" + id);
            return findChild(video, "entry_" + id);
        }

        function button(video, name) {
            tryVerify(function() { return findChild(video, name) !== null; }, 2000, name);
            return findChild(video, name);
        }

        function ids(video) {
            var out = [];
            for (var i = 0; i < video.entries.count; ++i)
                out.push(video.entries.get(i).userId);
            return out;
        }

        // One tile per user in the roster's order, the own one "0"; the codes refresh them.
        function test_videoTiles() {
            var video = createTemporaryObject(rosterVideoComponent, root);
            compare(ids(video), ["10001", "0", "30001"]);
            var teacher = tile(video, "10001");
            verify(teacher.teacher && teacher.online && teacher.videoShown);
            compare(teacher.userName, "Li");
            compare(tile(video, "0").userName, "我");
            verify(tile(video, "0").videoShown);
            verify(!tile(video, "30001").online);
            compare(video.entries.get(0).supplier, "1");

            fakeRoster.online["30001"] = "1";
            video.handlPromptInterfaceHandl("51");
            verify(tile(video, "30001").online);
            fakeRoster.cameras["10001"] = "0";
            fakeRoster.microphones["10001"] = "0";
            video.handlPromptInterfaceHandl("68");
            compare(tile(video, "10001").camera, "0");
            compare(tile(video, "10001").microphone, "0");
            verify(!tile(video, "10001").videoShown);
            fakeRoster.ownRight = "1";
            video.handlPromptInterfaceHandl("62");
            verify(tile(video, "0").brush);
            // "1101": the list is read again.
            fakeRoster.listAllUserId = ["30001", "0"];
            video.handlPromptInterfaceHandl("1101");
            compare(ids(video), ["30001", "0"]);
            tryVerify(function() { return findChild(video, "entry_10001") === null; });
        }

        // The own buttons switch the channel and tell the room; the others' do nothing.
        function test_ownMicrophoneAndCamera() {
            var video = createTemporaryObject(rosterVideoComponent, root, { pingValue: 42 });
            mouseClick(button(video, "microphone_0"));
            compare(fakeChannel.calls, ["closeAudio 0"]);
            compare(fakeBoard.calls, ["setOperationVideoOrAudio 0 1 0 42"]);
            compare(tile(video, "0").microphone, "0");
            mouseClick(button(video, "camera_0"));
            compare(fakeChannel.calls, ["closeAudio 0", "closeVideo 0"]);
            compare(fakeBoard.calls[1], "setOperationVideoOrAudio 0 0 0 42");
            verify(!tile(video, "0").videoShown);
            // A refresh keeps what the student chose.
            video.handlPromptInterfaceHandl("68");
            compare(tile(video, "0").microphone, "0");
            mouseClick(button(video, "microphone_0"));
            compare(fakeChannel.calls[2], "closeAudio 1");
            compare(fakeBoard.calls[2], "setOperationVideoOrAudio 0 0 1 42");
            fakeBoard.calls = [];
            fakeChannel.calls = [];
            mouseClick(button(video, "microphone_10001"));
            mouseClick(button(video, "camera_10001"));
            compare(fakeChannel.calls, []);
            compare(fakeBoard.calls, []);
        }

        function test_volumes() {
            var video = createTemporaryObject(rosterVideoComponent, root);
            fakeChannel.sigAudioVolumeIndication(0, 4);
            fakeChannel.sigAudioVolumeIndication(10001, 2);
            compare(tile(video, "0").volume, 4);
            compare(button(video, "microphone_0").source.toString(), "qrc:/images/video/mic_level4.svg");
            compare(tile(video, "10001").volume, 2);
            // Kept through a refresh.
            video.handlPromptInterfaceHandl("51");
            compare(tile(video, "0").volume, 4);
        }

        // Hovering over the network icon opens the popup of the measured level.
        function test_networkIcon() {
            var video = createTemporaryObject(rosterVideoComponent, root, { networkLevel: 1, pingValue: 230 });
            var icon = findChild(video, "networkIcon");
            // Made on the first hover.
            compare(video.networkPopup, null);
            mouseMove(icon, icon.width / 2, icon.height / 2);
            tryVerify(function() { return video.networkPopup !== null && video.networkPopup.visible; });
            compare(video.networkPopup.pingText, "230ms");
            compare(video.networkPopup.levelPicture, "qrc:/images/network/signal_1.svg");
            compare(icon.source.toString(), "qrc:/images/network/signal_1.svg");
            mouseMove(video, 10, video.height - 10);
            tryVerify(function() { return !findChild(video, "networkPopup").visible; });
        }

        // A tool opens its panel (and closes it again); without the right only the popup shows.
        function test_toolPanels() {
            var popup = createTemporaryObject(popupComponent, root);
            var panels = [];
            for (var i = 0; i < 5; ++i)
                panels.push(createTemporaryObject(panelComponent, root));
            var network = createTemporaryObject(panelComponent, root, { visible: false });
            var tools = createTemporaryObject(toolsComponent, root, { popup: popup, panels: panels, networkView: network });
            mouseClick(tools.penButton);
            verify(panels[0].activeFocus);
            compare(panels[0].colourCalls, 1);
            compare(fakeBoard.calls, ["changeBrushSize"]);
            mouseClick(tools.shapeButton);
            verify(panels[4].activeFocus);
            verify(!panels[0].focus);
            tools.openTool(5);
            verify(!panels[4].focus);
            tools.openTool(6);
            verify(network.visible);

            fakeBoard.calls = [];
            tools.teacherEmpowerment = false;
            mouseClick(tools.eraserButton);
            compare(popup.current, "noPower");
            verify(!panels[1].focus);
            compare(fakeBoard.calls, []);
        }

        function test_exitDialog_data() {
            return [
                { tag: "ordered lesson", applicationType: 0, lessonType: 10, endVisible: true },
                { tag: "standard trial lesson", applicationType: 1, lessonType: 0, endVisible: false },
                { tag: "other trial", applicationType: 0, lessonType: 0, endVisible: true }
            ];
        }

        function test_exitDialog(data) {
            var dialog = createTemporaryObject(exitDialogComponent, root, { applicationType: data.applicationType, lessonType: data.lessonType });
            dialog.open();
            compare(dialog.title, "退出教室");
            compare(dialog.choice, 1);
            compare(dialog.choiceText, "课程尚未结束，确认退出？");
            compare(dialog.endChoiceVisible, data.endVisible);
            dialog.confirm();
            compare(fakeBoard.calls, ["selectWidgetType 1"]);
            compare(dialog.sentText, "正在向老师请假离开...");
            dialog.choice = 2;
            compare(dialog.choiceText, "课程结束后无法再次回到教室，确认退出？");
            dialog.confirm();
            compare(fakeBoard.calls, ["selectWidgetType 1", "setSendEndLessonRequest"]);
            compare(dialog.sentText, "正在向老师请求结束课程...");
        }

        function test_leaveFlow_data() {
            return [
                { tag: "A, teacher online", type: "A", online: true, dialog: true, confirm: false, ended: false },
                { tag: "A, teacher offline", type: "A", online: false, dialog: false, confirm: false, ended: true },
                { tag: "B", type: "B", online: true, dialog: false, confirm: true, ended: false }
            ];
        }

        function test_leaveFlow(data) {
            fakeCurriculum.userType = data.type;
            fakeCurriculum.teacherOnline = data.online;
            var popup = createTemporaryObject(popupComponent, root);
            var dialog = createTemporaryObject(exitDialogComponent, root);
            var confirm = createTemporaryObject(confirmComponent, root, { popup: popup });
            var video = createTemporaryObject(videoComponent, root, { popup: popup, exitDialog: dialog, confirmDialog: confirm });
            video.closeClicked();
            compare(dialog.visible, data.dialog);
            compare(confirm.visible, data.confirm);
            compare(fakeChannel.calls.indexOf("closeAlllWidget") >= 0, data.ended);
            if (data.confirm) {
                compare(confirm.title, "退出教室");
                compare(confirm.text, "课程尚未结束，确定退出？");
                confirm.confirm();
                compare(fakeChannel.calls, ["closeAlllWidget"]);
            }
        }

        function test_teacherLeaves() {
            var video = createTemporaryObject(videoComponent, root);
            var stay = spy(video, "stayDialogRequested");
            fakeCurriculum.otherTeacher = true;
            video.teacherLeft("Li");
            compare(stay.count, 0);
            compare(fakeChannel.calls, []);
            fakeCurriculum.otherTeacher = false;
            video.teacherLeft("Li");
            compare(stay.count, 1);
            compare(fakeChannel.calls, ["setStayInclassroom"]);
            fakeCurriculum.userType = "B";
            var notice = spy(video, "leaveNotice");
            video.teacherLeft("Li");
            compare(notice.count, 1);
            compare(notice.signalArguments[0][0], "老师 Li ");
        }

        function test_leaveTips() {
            var video = createTemporaryObject(videoComponent, root);
            compare(video.dropTip(true, "Li"), "老师 Li 掉线");
            compare(video.dropTip(false, "Ann"), "学生 Ann 掉线");
            compare(video.exitTip("B", "Ben"), "学生 Ben 退出教室");
            compare(video.exitTip("A", "Ann"), "");
        }

        function test_videoPanel() {
            var video = createTemporaryObject(videoComponent, root, { pingValue: 57 });
            compare(video.lessonBadge, "ordered");
            video.startClass();
            compare(fakeChannel.calls, ["initVideoChancel"]);
            // The sixth tick repeats the own state once, with the ping.
            tryVerify(function() { return video.ticks >= 6; }, 3000);
            video.stopClassTimer();
            var reports = fakeBoard.calls.filter(function(c) { return c.indexOf("setOperationVideoOrAudio") === 0; });
            compare(reports.length, Math.floor(video.ticks / 6));
            compare(reports[0], "setOperationVideoOrAudio 0 1 0 57");

            fakeBoard.calls = [];
            fakeChannel.calls = [];
            fakeChannel.createRoomSucess();
            compare(fakeBoard.calls, ["creatRoomSuccess"]);
            compare(fakeChannel.calls, ["closeAudio 0", "closeVideo 1"]);
            fakeChannel.createRoomFail();
            fakeChannel.sigRequestVideoSpan();
            compare(fakeBoard.calls, ["creatRoomSuccess", "creatRoomFail", "slotRequestVideoSpan"]);
            fakeBoard.sigVideoSpan("5");
            compare(fakeChannel.calls[fakeChannel.calls.length - 1], "enterChannelV2 5");
        }

        function test_lessonBadge_data() {
            return [
                { tag: "demonstration", subjectId: 0, lessonType: 10, badge: "demo" },
                { tag: "ordered", subjectId: 4, lessonType: 10, badge: "ordered" },
                { tag: "trial", subjectId: 4, lessonType: 0, badge: "trial" }
            ];
        }

        function test_lessonBadge(data) {
            var video = createTemporaryObject(videoComponent, root);
            video.subjectId = data.subjectId;
            video.lessonType = data.lessonType;
            compare(video.lessonBadge, data.badge);
        }

        function test_networkPopup_data() {
            return [
                { tag: "none", level: 0, color: "#606070", text: "" },
                { tag: "bad", level: 1, color: "#ff3f3f", text: "88ms" },
                { tag: "fair", level: 2, color: "#df9d39", text: "88ms" },
                { tag: "good", level: 3, color: "#80C000", text: "88ms" }
            ];
        }

        function test_networkPopup(data) {
            var view = createTemporaryObject(networkComponent, root, { level: data.level, pingValue: 88 });
            compare(view.levelColor, data.color);
            compare(view.pingText, data.text);
        }
    }
}
