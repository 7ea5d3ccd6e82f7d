import QtQuick 2.12
import QtTest 1.2
import "../../../../teacher/qml"

// The teacher's prompt layer: which prompt each code shows, in the order the
// codes are tested, and the timed hide after a line change.
Item {
    id: root
    width: 1440
    height: 900

    Component {
        id: popupComponent
        PopupWidget {
            anchors.fill: parent
            hideInterval: 80
        }
    }

    SignalSpy { id: closeAll; signalName: "sigCloseAllWidget" }
    Component { id: signalSpy; SignalSpy { } }

    TestCase {
        name: "PopupWidget"
        when: windowShown

        function make() {
            var p = createTemporaryObject(popupComponent, root);
            closeAll.clear();
            closeAll.target = p;
            return p;
        }

        function test_codes_data() {
            return [
                { tag: "createRoomFail", codes: ["createRoomFail"], shown: "kickOut", layer: true,
                  text: "加入音视频通道失败，请退出重试" },
                { tag: "kick-out notice keeps the layer: 12 shows nothing", codes: ["createRoomFail", "12"],
                  shown: "kickOut", layer: true, text: "加入音视频通道失败，请退出重试" },
                { tag: "kick-out notice hides the waiting prompt only", codes: ["1", "88", "1"], shown: "kickOut",
                  layer: true, text: "当前账号在其他设备进入教室，您已被迫退出" },
                { tag: "login error is terminal", codes: ["0", "5", "close"], shown: "loginError", layer: true },
                { tag: "line change keeps all but success and failure", codes: ["showAutoChangeIpview", "12", "5"],
                  shown: "autoChangeIp", layer: true },
                { tag: "line change turns into waiting on 1", codes: ["showAutoChangeIpview", "1"], shown: "wait",
                  layer: true, wait: "正在同步上课记录..." },
                { tag: "line change failure", codes: ["showAutoChangeIpview", "autoChangeIpFail"],
                  shown: "autoChangeIp", layer: true, failMode: true },
                { tag: "after 4 a waiting prompt syncs", codes: ["4"], shown: "continueClass", layer: true,
                  content: "1" },
                { tag: "connecting", codes: ["autoConnectionNetwork"], shown: "wait", layer: true,
                  wait: "正在连接服务,请稍后..." },
                { tag: "start question 5", codes: ["5"], shown: "classBegin", layer: true,
                  note: "注:当前教室内如有操作将被清空" },
                { tag: "start question 3", codes: ["3"], shown: "classBegin", layer: true,
                  note: "当前课程可以接着之前内容继续进行" },
                { tag: "synced: 2 hides", codes: ["1", "2"], shown: "", layer: false },
                { tag: "66 hides", codes: ["1", "66"], shown: "", layer: false },
                { tag: "close asks", codes: ["1", "close"], shown: "exit", layer: true },
                { tag: "88", codes: ["88"], shown: "kickOut", layer: true,
                  text: "当前账号在其他设备进入教室，您已被迫退出" },
                { tag: "LoadLessonFail", codes: ["LoadLessonFail"], shown: "kickOut", layer: true,
                  text: "获取讲义失败，请您重新进入教室!" },
                { tag: "clear question", codes: ["12"], shown: "clearScreen", layer: true },
                { tag: "delete question", codes: ["removerPage"], shown: "courseWare", layer: true },
                { tag: "unknown code", codes: ["1", "xyz"], shown: "", layer: false }
            ];
        }

        function test_codes(data) {
            var p = make();
            for (var i = 0; i < data.codes.length; ++i)
                p.setPopupWidget(data.codes[i]);
            compare(p.shownPrompt, data.shown);
            compare(p.visible, data.layer);
            if (data.text !== undefined)
                compare(p.kickOutText, data.text);
            if (data.wait !== undefined)
                compare(p.waitText, data.wait);
            if (data.note !== undefined)
                compare(p.classBeginNote, data.note);
            if (data.content !== undefined)
                compare(p.waitWidgetContent, data.content);
            if (data.failMode !== undefined)
                compare(p.autoChangeIpFailMode, data.failMode);
            compare(closeAll.count, 0);
        }

        function test_67_closes_all() {
            var p = make();
            p.setPopupWidget("67");
            compare(closeAll.count, 1);
        }

        function test_success_hides_layer_one_interval_later() {
            var p = make();
            p.setPopupWidget("1");
            p.setPopupWidget("autoChangeIpSuccess");
            compare(p.shownPrompt, "");
            verify(p.hideTimerRunning);
            // Another prompt shown meanwhile by hand is hidden with the layer.
            p.visible = true;
            tryCompare(p, "visible", false, 2000);
        }

        // The start questions' buttons: the start, or the reminder back on the board.
        function test_start_answers_data() {
            return [
                { tag: "start: 确认", code: "5", button: "rightButton", started: 1, reminder: 0, exit: 0 },
                { tag: "start: 取消", code: "5", button: "leftButton", started: 0, reminder: 1, exit: 0 },
                { tag: "continue: 继续上课", code: "4", button: "rightButton", started: 1, reminder: 0, exit: 0 },
                { tag: "continue: 退出教室", code: "4", button: "leftButton", started: 0, reminder: 1, exit: 1 }
            ];
        }

        function test_start_answers(data) {
            var p = make();
            var started = signalSpy.createObject(p, { target: p, signalName: "startLesson" });
            var reminder = signalSpy.createObject(p, { target: p, signalName: "sigShowStartReminder" });
            var exit = signalSpy.createObject(p, { target: p, signalName: "sigExitProject" });
            p.setPopupWidget(data.code);
            var card = findChild(p, data.code === "5" ? "classBeginView" : "continueClassView");
            mouseClick(findChild(card, data.button));
            compare(started.count, data.started);
            compare(reminder.count, data.reminder);
            compare(exit.count, data.exit);
            compare(p.visible, false);
        }

        function test_later_code_stops_the_hide() {
            var p = make();
            p.setPopupWidget("autoChangeIpSuccess");
            p.setPopupWidget("5");
            verify(!p.hideTimerRunning);
            wait(200);
            compare(p.visible, true);
            compare(p.shownPrompt, "classBegin");
        }
    }
}
