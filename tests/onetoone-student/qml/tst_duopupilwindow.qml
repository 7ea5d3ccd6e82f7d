import QtQuick 2.12
import QtTest 1.2
import "../../../onetoone-student/qml"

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
        function setOperationVideoOrAudio(u, v, a, ping) { note("setOperationVideoOrAudio " + [u, v, a, ping].join(" ")); }
    }
    QtObject {
        id: fakeChannel
        property var calls: []
        signal createRoomSucess()
        signal createRoomFail()
        signal sigRequestVideoSpan()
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

    Component { id: popupComponent; PopupWidget { anchors.fill: parent; board: fakeBoard; channel: fakeChannel; curriculum: fakeCurriculum; popupMs: 50 } }
    Component { id: pageBarComponent; BottomToolbars { board: fakeBoard; totalPage: 3; currentPage: 1 } }
    Component { id: toolsComponent; ToobarWidget { board: fakeBoard } }
    Component { id: exitDialogComponent; TipDropClassroom { board: fakeBoard } }
    Component { id: confirmComponent; TipExitClassroomItem { } }
    Component { id: videoComponent; VideoToolBackground { board: fakeBoard; channel: fakeChannel; curriculum: fakeCurriculum; tickMs: 20 } }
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
