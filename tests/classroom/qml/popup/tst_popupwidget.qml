import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml"

// The popup layer over the classroom window: which keys its guards let
// through, what each key shows and emits, its timed tips and its buttons.
Item {
    id: root
    width: 1440
    height: 900

    // Counts the clicks that get through the popup layer.
    MouseArea {
        id: beneath
        property int clicks: 0
        anchors.fill: parent
        onClicked: clicks++
    }

    // The window's leave button, under the popup layer as in the window.
    Rectangle {
        id: leave
        property int clicks: 0
        x: 1300; y: 4; width: 112; height: 30
        MouseArea { anchors.fill: parent; onReleased: leave.clicks++ }
    }

    Component {
        id: popupComponent
        PopupWidget {
            anchors.fill: parent
            hideInterval: 80
            // As the classroom window has it.
            tipsMadeOnShow: true
        }
    }

    Component {
        id: stripComponent
        QtObject {
            property var calls: []
            function updateIsVideo(uid, status) {
                var list = calls.slice();
                list.push([uid, status]);
                calls = list;
            }
        }
    }

    Component { id: spyComponent; SignalSpy { } }

    TestCase {
        id: test
        name: "PopupWidget"
        when: windowShown

        readonly property var tipNames: ["waitTip", "loginErrorTip", "kickOutTip", "exitClassroomTip",
            "exitClassroomItem", "askTeacherForLeaveTip", "cannotLeaveTip", "classOverTip", "teacherGoOnClassTip",
            "noSelectPowerTip", "dropClassroomTip", "dropClassroomBstudentTip", "autoChangeIpTip", "evaluateTip",
            "lessonEvaluationTip", "assessTip", "endLessonTip"]
        readonly property var signalNames: ["sigCloseAllWidget", "selectWidgetType", "sigEvaluateContent",
            "sigSaveStuEvaluations", "sigEndLesson", "sigStayInclassroom", "sigExitRoomName", "classOverView"]
        property var popup: null
        property var spies: ({})

        function init() {
            rosterState.userType = "A";
            rosterState.userIds = [];
            rosterState.uids = {};
            rosterState.online = {};
            beneath.clicks = 0;
            leave.clicks = 0;
            popup = makePopup();
        }

        function makePopup() {
            var p = createTemporaryObject(popupComponent, root);
            verify(p !== null);
            p.noSelectPowerTip.hideInterval = 80;
            p.autoChangeIpTip.failStepMs = 30;
            var s = {};
            for (var i = 0; i < signalNames.length; ++i)
                s[signalNames[i]] = createTemporaryObject(spyComponent, root, {target: p, signalName: signalNames[i]});
            spies = s;
            return p;
        }

        // The room is entered: the wait tip is gone.
        function entered() {
            popup.setPopupWidget("2");
            verify(!popup.visible);
        }

        function shownTips() {
            var shown = [];
            for (var i = 0; i < tipNames.length; ++i) {
                if (popup[tipNames[i]].visible)
                    shown.push(tipNames[i]);
            }
            return shown;
        }

        function signalCounts() {
            var counts = {};
            for (var i = 0; i < signalNames.length; ++i)
                counts[signalNames[i]] = spies[signalNames[i]].count;
            return counts;
        }

        // Everything a key can change, as one comparable text.
        function snapshot() {
            return JSON.stringify({
                visible: popup.visible,
                tips: shownTips(),
                blocking: popup.blocking,
                timer: popup.hideTimer.running,
                wait: popup.waitWidgetContent,
                kickOutText: popup.kickOutTip.showText,
                ipText: popup.autoChangeIpTip.tagNameContent,
                signals: signalCounts()
            });
        }

        function click(item) {
            verify(item !== null);
            mouseClick(item, item.width / 2, item.height / 2);
        }

        function test_startsHiddenWithTheWaitTipInside() {
            verify(!popup.visible);
            popup.visible = true;
            compare(shownTips(), ["waitTip"]);
            compare(findChild(popup.waitTip, "waitText").text, "进入教室中…");
        }

        // Each guard state against every key: only the listed exceptions get through.
        function test_guards_data() {
            var keys = ["65", "56", "0", "1", "2", "startclass", "close", "bclose", "64", "63", "66", "67",
                        "noselectpower", "showAutoChangeIpview", "autoChangeIpSuccess", "autoChangeIpFail", "80",
                        "getLessonListFail"];
            var guards = [
                {name: "login error", key: "0", passes: ["getLessonListFail"]},
                {name: "kick-out", key: "80", passes: ["getLessonListFail"]},
                {name: "courseware lost", key: "getLessonListFail", passes: ["getLessonListFail"]},
                {name: "address switch", key: "showAutoChangeIpview",
                 passes: ["getLessonListFail", "autoChangeIpSuccess", "autoChangeIpFail"]}
            ];
            var rows = [];
            for (var g = 0; g < guards.length; ++g) {
                for (var k = 0; k < keys.length; ++k) {
                    // Keys that would only show again what already shows.
                    if (keys[k] === guards[g].key && keys[k] !== "getLessonListFail")
                        continue;
                    if (guards[g].key === "getLessonListFail" && keys[k] === "getLessonListFail")
                        continue;
                    rows.push({tag: guards[g].name + " / " + keys[k], guardKey: guards[g].key, key: keys[k],
                               acts: guards[g].passes.indexOf(keys[k]) >= 0});
                }
            }
            return rows;
        }

        function test_guards(data) {
            entered();
            popup.setPopupWidget(data.guardKey);
            verify(popup.visible);
            var before = snapshot();
            popup.setPopupWidget(data.key);
            // The failed switch shows only when the tip's own timer fires; a
            // guarded key never starts that timer.
            if (data.key === "autoChangeIpFail") {
                if (data.acts)
                    tryCompare(popup.autoChangeIpTip, "tagNameContent",
                               "连接失败，请退出后重新进入教室（3秒后自动退出教室）", 1000);
                else
                    verify(!findChild(popup.autoChangeIpTip, "failTextTimer").running);
            }
            var after = snapshot();
            if (data.acts)
                verify(after !== before, "the key should have acted: " + after);
            else
                compare(after, before);
        }

        function test_getLessonListFailOverKickOut() {
            entered();
            popup.setPopupWidget("80");
            compare(popup.kickOutTip.showText, "当前账号在其他设备进入教室，您已被迫退出");
            popup.setPopupWidget("getLessonListFail");
            compare(shownTips(), ["kickOutTip"]);
            compare(popup.kickOutTip.showText, "课件加载失败，请退出教室重新进入");
        }

        // An ignored key leaves a running hideTime alone; a key that passes stops it.
        function test_hideTimeStopsOnlyAfterTheGuards() {
            entered();
            popup.setPopupWidget("showAutoChangeIpview");
            popup.setPopupWidget("autoChangeIpSuccess");
            verify(popup.hideTimer.running);
            popup.setPopupWidget("startclass");
            verify(popup.hideTimer.running);
            tryCompare(popup, "visible", false, 1000);
            compare(shownTips(), []);

            popup.setPopupWidget("startclass");
            compare(shownTips(), ["teacherGoOnClassTip"]);
            popup.setPopupWidget("1");
            // A timer left running would have hidden the tips by the time it stops.
            tryCompare(popup.hideTimer, "running", false);
            compare(shownTips().sort(), ["teacherGoOnClassTip", "waitTip"]);
        }

        function test_keys_data() {
            return [
                {tag: "65 A: classic evaluation", key: "65", tips: ["evaluateTip"], signals: {classOverView: 1}},
                {tag: "65 A: satisfaction evaluation", key: "65", newEvaluation: true, tips: ["lessonEvaluationTip"],
                 signals: {classOverView: 1}},
                {tag: "65 B: lesson over note", key: "65", userType: "B", tips: ["dropClassroomBstudentTip"],
                 exitName: "课程结束请"},
                {tag: "56: agreed end", key: "56", tips: ["evaluateTip"], signals: {classOverView: 1, selectWidgetType: 1},
                 selected: 2},
                {tag: "56 B: evaluation as well", key: "56", userType: "B", tips: ["evaluateTip"],
                 signals: {classOverView: 1, selectWidgetType: 1}, selected: 2},
                {tag: "0: login error", key: "0", tips: ["loginErrorTip"]},
                {tag: "1: synchronising", key: "1", tips: ["waitTip"], waitText: "正在同步教室信息......"},
                {tag: "startclass", key: "startclass", tips: ["teacherGoOnClassTip"], timed: true},
                {tag: "close: leave or end", key: "close", tips: ["dropClassroomTip"]},
                {tag: "bclose: confirm", key: "bclose", tips: ["exitClassroomItem"]},
                {tag: "64: leave refused", key: "64", tips: ["cannotLeaveTip"], timed: true},
                {tag: "63: leave granted", key: "63", tips: ["classOverTip"], timed: true},
                {tag: "66: entry granted", key: "66", tips: [], hidden: true},
                {tag: "67: entry refused", key: "67", tips: [], hidden: true, signals: {sigCloseAllWidget: 1}},
                {tag: "noselectpower", key: "noselectpower", tips: ["noSelectPowerTip"], timed: true, clickThrough: true},
                {tag: "address switch", key: "showAutoChangeIpview", tips: ["autoChangeIpTip"]},
                {tag: "address switch failed", key: "autoChangeIpFail", tips: ["autoChangeIpTip"]},
                {tag: "80: entered elsewhere", key: "80", tips: ["kickOutTip"],
                 kickOutText: "当前账号在其他设备进入教室，您已被迫退出"},
                {tag: "courseware list lost", key: "getLessonListFail", tips: ["kickOutTip"],
                 kickOutText: "课件加载失败，请退出教室重新进入"},
                {tag: "an unknown code", key: "23", tips: [], hidden: true},
                {tag: "autoChangeIpSuccess alone", key: "autoChangeIpSuccess", tips: [], hidden: true, timed: true}
            ];
        }

        function test_keys(data) {
            if (data.userType) {
                rosterState.userType = data.userType;
                popup = makePopup();
            }
            entered();
            if (data.newEvaluation)
                popup.upTipEvaluateWidgetItem({data: []});
            popup.setPopupWidget(data.key);
            compare(shownTips(), data.tips);
            compare(popup.visible, !data.hidden);
            compare(popup.hideTimer.running, !!data.timed);
            compare(popup.blocking, !data.clickThrough);
            var expected = data.signals || {};
            for (var i = 0; i < signalNames.length; ++i)
                compare(spies[signalNames[i]].count, expected[signalNames[i]] || 0, signalNames[i]);
            if (data.selected !== undefined)
                compare(spies.selectWidgetType.signalArguments[0][0], data.selected);
            if (data.exitName !== undefined)
                compare(popup.dropClassroomBstudentTip.exitName, data.exitName);
            if (data.waitText !== undefined)
                compare(findChild(popup.waitTip, "waitText").text, data.waitText);
            if (data.kickOutText !== undefined)
                compare(popup.kickOutTip.showText, data.kickOutText);
        }

        function test_timedTipsGoAway_data() {
            return [{tag: "startclass", key: "startclass"}, {tag: "64", key: "64"}];
        }

        function test_timedTipsGoAway(data) {
            entered();
            popup.setPopupWidget(data.key);
            verify(popup.visible);
            tryCompare(popup, "visible", false, 1000);
            compare(spies.sigCloseAllWidget.count, 0);
        }

        // A granted leave ends the classroom when its tip goes away ...
        function test_grantedLeaveClosesAfterItsTip() {
            entered();
            popup.setPopupWidget("63");
            compare(spies.sigCloseAllWidget.count, 0);
            tryCompare(spies.sigCloseAllWidget, "count", 1, 1000);
            verify(!popup.visible);
            // Nothing is left that could close it a second time.
            verify(!popup.hideTimer.running);
            compare(spies.sigCloseAllWidget.count, 1);
        }

        // ... or at once when another tip replaces it.
        function test_grantedLeaveClosesWhenReplaced() {
            entered();
            popup.setPopupWidget("63");
            popup.setPopupWidget("startclass");
            compare(spies.sigCloseAllWidget.count, 1);
            compare(shownTips(), ["teacherGoOnClassTip"]);
        }

        function test_refusedLeaveWhileTheChoiceIsOpen_data() {
            return [{tag: "leave choice", open: "close"}, {tag: "classic evaluation", open: "65"}];
        }

        function test_refusedLeaveWhileTheChoiceIsOpen(data) {
            entered();
            popup.setPopupWidget(data.open);
            verify(popup.visible);
            popup.setPopupWidget("64");
            verify(!popup.visible);
            verify(!popup.hideTimer.running);
            popup.visible = true;
            verify(!popup.cannotLeaveTip.visible);
        }

        function test_noSelectPowerLeavesTheClassroomUsable() {
            entered();
            click(beneath);
            compare(beneath.clicks, 1);
            popup.setPopupWidget("close");
            click(beneath);
            compare(beneath.clicks, 1);
            compare(popup.color.a, 0.6);
            popup.setPopupWidget("noselectpower");
            compare(popup.color.a, 0);
            mouseClick(beneath, 20, 20);
            compare(beneath.clicks, 2);
            tryCompare(popup, "blocking", true, 1000);
            verify(!popup.visible);
            compare(popup.color.a, 0.6);
            popup.setPopupWidget("bclose");
            mouseClick(beneath, 20, 20);
            compare(beneath.clicks, 2);
        }

        // A modal tip that follows the no-rights bar blocks the classroom again.
        function test_modalTipAfterNoSelectPowerBlocks() {
            entered();
            popup.setPopupWidget("noselectpower");
            popup.setPopupWidget("close");
            verify(popup.blocking);
            mouseClick(beneath, 20, 20);
            compare(beneath.clicks, 0);
        }

        // While the room is entered, the leave button works and nothing else
        // beneath does; once another tip shows, it is covered like the rest.
        function test_leaveButtonWorksWhileTheRoomIsEntered() {
            popup.leaveButton = leave;
            popup.visible = true;
            compare(shownTips(), ["waitTip"]);
            click(beneath);
            compare(beneath.clicks, 0);
            click(leave);
            compare(leave.clicks, 1);
            compare(beneath.clicks, 0);
            popup.setPopupWidget("1");
            click(leave);
            compare(leave.clicks, 2);
            popup.setPopupWidget("close");
            compare(shownTips(), ["dropClassroomTip"]);
            click(leave);
            compare(leave.clicks, 2);
        }

        function test_noSelectPowerBeforeEntryShowsTheWaitTip() {
            popup.setPopupWidget("noselectpower");
            compare(shownTips().sort(), ["noSelectPowerTip", "waitTip"]);
            compare(findChild(popup.waitTip, "waitText").text, "进入教室中…");
            // The bar goes by itself, the host with hideTime.
            tryCompare(popup.noSelectPowerTip, "visible", false, 1000);
        }

        function test_addressSwitchSuccessHidesEverything() {
            entered();
            popup.setPopupWidget("showAutoChangeIpview");
            popup.setPopupWidget("startclass");
            compare(shownTips(), ["autoChangeIpTip"]);
            popup.setPopupWidget("autoChangeIpSuccess");
            tryCompare(popup, "visible", false, 1000);
            popup.visible = true;
            compare(shownTips(), []);
        }

        // Before the room is entered the reconnect tip replaces the wait tip.
        function test_addressSwitchBeforeEntry_data() {
            return [{tag: "switching", key: "showAutoChangeIpview"}, {tag: "switch failed", key: "autoChangeIpFail"}];
        }

        function test_addressSwitchBeforeEntry(data) {
            popup.setPopupWidget(data.key);
            compare(shownTips(), ["autoChangeIpTip"]);
        }

        function test_addressSwitchFailureCloses() {
            entered();
            popup.setPopupWidget("showAutoChangeIpview");
            popup.setPopupWidget("autoChangeIpFail");
            tryCompare(spies.sigCloseAllWidget, "count", 1, 1000);
            compare(popup.autoChangeIpTip.tagNameContent, "连接失败，请退出后重新进入教室（3秒后自动退出教室）");
        }

        function test_exitRoomName_data() {
            return [
                {tag: "teacher left, A student", userType: "A", type: "TEA", name: "李", tip: "exitClassroomTip",
                 title: "老师 李", exitSignal: 1},
                {tag: "teacher left, B student", userType: "B", type: "TEA", name: "李",
                 tip: "dropClassroomBstudentTip", exitName: "老师 李 "},
                {tag: "A student left, B student", userType: "B", type: "A", name: "赵",
                 tip: "dropClassroomBstudentTip", exitName: "学生 赵 "},
                {tag: "A student left, A student", userType: "A", type: "A", name: "赵", tip: ""},
                {tag: "B student left", userType: "A", type: "B", name: "钱", tip: ""}
            ];
        }

        function test_exitRoomName(data) {
            rosterState.userType = data.userType;
            popup = makePopup();
            entered();
            // A timed tip, and the leave choice, are replaced.
            popup.setPopupWidget("startclass");
            popup.setExitRoomName(data.type, data.name);
            verify(!popup.hideTimer.running);
            compare(shownTips(), data.tip === "" ? [] : [data.tip]);
            compare(popup.visible, data.tip !== "");
            compare(spies.sigExitRoomName.count, data.exitSignal || 0);
            if (data.title !== undefined)
                compare(popup.exitClassroomTip.stuNameContent, data.title);
            if (data.exitName !== undefined)
                compare(popup.dropClassroomBstudentTip.exitName, data.exitName);
        }

        function test_exitRoomNameHidesTheLeaveChoice() {
            entered();
            popup.setPopupWidget("close");
            popup.setExitRoomName("TEA", "李");
            compare(shownTips(), ["exitClassroomTip"]);
        }

        function test_enteredRoomTellsTheStripWhoIsOnline() {
            var strip = createTemporaryObject(stripComponent, root);
            popup.videoStrip = strip;
            rosterState.userIds = ["0", "10001", "20002"];
            rosterState.uids = {"0": 20001, "10001": 10001, "20002": 20002};
            rosterState.online = {"0": "1", "10001": "1"};
            popup.setPopupWidget("2");
            compare(strip.calls, [[20001, "1"], [10001, "1"], [20002, "0"]]);
            verify(!popup.visible);
            verify(!popup.waitTip.visible);
        }

        function test_buttons_data() {
            return [
                {tag: "login error OK", open: "0", tip: "loginErrorTip", button: "okButton",
                 signal: "sigCloseAllWidget"},
                {tag: "kick-out OK", open: "80", tip: "kickOutTip", button: "okButton", signal: "sigCloseAllWidget"},
                {tag: "teacher left: leave", exit: true, tip: "exitClassroomTip", button: "leaveButton",
                 signal: "sigCloseAllWidget"},
                {tag: "teacher left: stay", exit: true, tip: "exitClassroomTip", button: "stayButton",
                 signal: "sigStayInclassroom", hides: true},
                {tag: "B leave: confirm", open: "bclose", tip: "exitClassroomItem", button: "okButton",
                 signal: "sigCloseAllWidget"},
                {tag: "B leave: cancel", open: "bclose", tip: "exitClassroomItem", button: "cancelButton",
                 signal: "", hides: true},
                {tag: "leave choice: for now", open: "close", tip: "dropClassroomTip", button: "confirm",
                 signal: "selectWidgetType", selected: 1, then: ["askTeacherForLeaveTip"]},
                {tag: "leave choice: end the lesson", open: "close", tip: "dropClassroomTip", choose: "choice2",
                 button: "confirm", signal: "sigEndLesson", then: ["endLessonTip"]},
                {tag: "leave choice: close", open: "close", tip: "dropClassroomTip", button: "closeMark", signal: "",
                 hides: true},
                {tag: "lesson over note", open: "65", userType: "B", tip: "dropClassroomBstudentTip",
                 button: "confirm", signal: "sigCloseAllWidget"},
                {tag: "classic evaluation closed", open: "65", tip: "evaluateTip", button: "closeMark",
                 signal: "sigCloseAllWidget"}
            ];
        }

        function test_buttons(data) {
            if (data.userType) {
                rosterState.userType = data.userType;
                popup = makePopup();
            }
            entered();
            if (data.exit)
                popup.setExitRoomName("TEA", "李");
            else
                popup.setPopupWidget(data.open);
            var tip = popup[data.tip];
            verify(tip.visible);
            var counts = signalCounts();
            if (data.choose)
                click(findChild(tip, data.choose));
            click(findChild(tip, data.button));
            for (var i = 0; i < signalNames.length; ++i) {
                var name = signalNames[i];
                compare(spies[name].count, counts[name] + (name === data.signal ? 1 : 0), name);
            }
            if (data.selected !== undefined)
                compare(spies.selectWidgetType.signalArguments[0][0], data.selected);
            if (data.hides)
                verify(!popup.visible);
            if (data.then !== undefined)
                compare(shownTips(), data.then);
        }

        function test_askTeacherClose() {
            entered();
            popup.setPopupWidget("close");
            click(findChild(popup.dropClassroomTip, "confirm"));
            compare(shownTips(), ["askTeacherForLeaveTip"]);
            click(findChild(popup.askTeacherForLeaveTip, "closeButton"));
            verify(!popup.visible);
            // Closed for good: the next tip comes alone.
            popup.setPopupWidget("1");
            compare(shownTips(), ["waitTip"]);
        }

        function test_endLessonNoteClose() {
            entered();
            popup.setPopupWidget("close");
            click(findChild(popup.dropClassroomTip, "choice2"));
            click(findChild(popup.dropClassroomTip, "confirm"));
            compare(shownTips(), ["endLessonTip"]);
            click(findChild(popup.endLessonTip, "closeMark"));
            verify(!popup.visible);
        }

        // The evaluation answers arrive as 1 (yes) / 2 (no) and leave as booleans.
        function test_classicEvaluationValues() {
            entered();
            popup.setPopupWidget("65");
            popup.evaluateTip.sigEvaluateContents(1, 2, 1, "很好");
            compare(spies.sigEvaluateContent.count, 1);
            compare(Array.prototype.slice.call(spies.sigEvaluateContent.signalArguments[0]), [true, false, true, "很好"]);
        }

        function test_satisfactionEvaluationPassesThrough() {
            entered();
            popup.upTipEvaluateWidgetItem({data: [{id: 7, optionName: "好", satisfactoryType: 1, type: 1}]});
            popup.setPopupWidget("65");
            compare(shownTips(), ["lessonEvaluationTip"]);
            popup.lessonEvaluationTip.sigSaveStuEvaluation(1, "7", "");
            compare(Array.prototype.slice.call(spies.sigSaveStuEvaluations.signalArguments[0]), [1, "7", ""]);
            popup.lessonEvaluationTip.closeTheWidget();
            compare(spies.sigCloseAllWidget.count, 1);
        }

        function test_assessView() {
            entered();
            popup.assessTip.sigRefuse();
            compare(shownTips(), ["evaluateTip"]);
            popup.assessTip.sigOk();
            compare(spies.sigCloseAllWidget.count, 1);
        }

        function test_evaluationShowsTheOwnName() {
            compare(popup.evaluateTip.studentName, "王小明");
        }

        // A tip's buttons and texts are made when it first shows, and only then.
        function test_tipsMadeWhenFirstShown() {
            compare(findChild(popup.kickOutTip, "okButton"), null);
            compare(findChild(popup.dropClassroomTip, "confirm"), null);
            compare(findChild(popup.evaluateTip, "comment"), null);
            entered();
            popup.setPopupWidget("80");
            verify(findChild(popup.kickOutTip, "okButton") !== null);
            compare(findChild(popup.dropClassroomTip, "confirm"), null);
        }

        function test_runsCleanly() {
            entered();
            var keys = ["1", "startclass", "close", "noselectpower", "65", "80"];
            for (var i = 0; i < keys.length; ++i)
                popup.setPopupWidget(keys[i]);
            compare(qmlWarnings, []);
        }
    }
}
