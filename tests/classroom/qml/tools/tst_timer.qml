import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/tools"

// The timer follows the teacher's "timer" commands.
Item {
    id: root
    width: 800
    height: 600

    // Seconds long enough that no clock fires by itself: the tests step them.
    Component { id: timerComponent; LuTimerView { secondMs: 600000 } }

    // Every text the display showed, in order.
    property var shown: []
    Connections {
        id: recorder
        ignoreUnknownSignals: true
        function onTimeTextChanged() { root.shown.push(recorder.target.timeText); }
    }

    TestCase {
        name: "Timer"
        when: windowShown

        function init() {
            root.shown = [];
        }

        function make() {
            var view = createTemporaryObject(timerComponent, root);
            recorder.target = view;
            return view;
        }

        // One second of the named clock, n times, as the clock would.
        function tick(view, name, n) {
            var timer = findChild(view, name);
            compare(timer.interval, view.secondMs);
            for (var i = 0; i < n && timer.running; ++i)
                timer.triggered();
        }

        // Neither clock runs: the digits cannot change any more.
        function clocksStopped(view) {
            return !findChild(view, "addTimer").running && !findChild(view, "countDownTimer").running;
        }

        function test_countdownFromFive() {
            var view = make();
            view.resetViewData({ flag: 1, type: 2, time: 5 });
            verify(view.visible);
            compare(view.currentIndex, 2);
            compare(view.timeText, "00:05");
            tick(view, "countDownTimer", 10);
            compare(view.timeText, "00:00");
            // It stops at zero and the view stays open.
            verify(clocksStopped(view));
            compare(view.timeText, "00:00");
            compare(view.lessTimerCount, 0);
            verify(!view.timerIsRunning);
            verify(view.visible);
            compare(root.shown, ["00:05", "00:04", "00:03", "00:02", "00:01", "00:00"]);
        }

        function test_countUpShowsOneMoreAtOnce_data() {
            return [
                { tag: "time 0", time: 0, text: "00:01" },
                { tag: "time 10", time: 10, text: "00:11" },
                { tag: "an hour and more", time: 3725, text: "62:06" },
                { tag: "beyond the display", time: 7000, text: "99:59" }
            ];
        }

        function test_countUpShowsOneMoreAtOnce(row) {
            var view = make();
            view.secondMs = 60000;
            view.resetViewData({ flag: 1, type: 1, time: row.time });
            compare(view.currentIndex, 1);
            compare(view.timeText, row.text);
            verify(view.timerIsRunning);
        }

        function test_countUpKeepsGoing() {
            var view = make();
            view.resetViewData({ flag: 1, type: 1, time: 58 });
            tick(view, "addTimer", 2);
            compare(root.shown.slice(0, 3), ["00:59", "01:00", "01:01"]);
            view.resetViewData({ flag: 2, type: 1, time: 90 });
            // Paused: the count takes the time, the digits stay.
            var shownAtPause = view.timeText;
            verify(clocksStopped(view));
            compare(view.timeText, shownAtPause);
            compare(view.addTimeCount, 90);
            verify(!view.timerIsRunning);
        }

        function test_flags_data() {
            return [
                { tag: "reset a count-up", type: 1, flag: 3, visible: true, text: "00:00" },
                { tag: "close a count-up", type: 1, flag: 4, visible: false, text: "00:41" },
                { tag: "pause a countdown", type: 2, flag: 2, visible: true, text: "00:07" },
                { tag: "reset a countdown", type: 2, flag: 3, visible: true, text: "00:00" },
                { tag: "close a countdown", type: 2, flag: 4, visible: false, text: "00:40" }
            ];
        }

        function test_flags(row) {
            var view = make();
            view.secondMs = 60000;
            view.resetViewData({ flag: 1, type: row.type, time: 40 });
            view.resetViewData({ flag: row.flag, type: row.type, time: 7 });
            compare(view.visible, row.visible);
            compare(view.timeText, row.text);
            verify(clocksStopped(view));
            compare(view.timeText, row.text);
        }

        function test_missingKeys() {
            var view = make();
            view.resetViewData({ type: 2, time: 9 });
            verify(!view.visible);
            view.resetViewData({ flag: 1, time: 9 });
            verify(view.visible);
            verify(!view.timerIsRunning);
            compare(view.timeText, "00:00");
        }

        function test_showingResetsBothClocks() {
            var view = make();
            view.resetViewData({ flag: 1, type: 2, time: 30 });
            view.resetViewData({ flag: 4, type: 2, time: 30 });
            var showCountDown = signalSpy.createObject(root, { target: view, signalName: "sigShowCountDownTimerView" });
            view.resetViewData({ flag: 2, type: 2, time: 12 });
            compare(showCountDown.count, 1);
            compare(view.timeText, "00:12");
            verify(!view.timerIsRunning);
            view.visible = false;
            view.visible = true;
            compare(view.timeText, "00:00");
            compare(view.lessTimerCount, 0);
            compare(view.addTimeCount, 0);
            showCountDown.destroy();
        }

        // The student's view has nothing to press: the operator's signals never come.
        function test_studentCannotOperate() {
            var view = make();
            view.resetViewData({ flag: 1, type: 1, time: 0 });
            var names = ["sigStartAddTimer", "sigStopAddTimer", "sigResetAddTimer", "sigCloseTimerView",
                         "sigStartCountDownTimer", "sigStopCountDownTimer", "sigResetCountDownTimer"];
            var spies = names.map(function(n) { return signalSpy.createObject(root, { target: view, signalName: n }); });
            for (var x = 5; x < view.width; x += 40)
                for (var y = 50; y < view.height; y += 30)
                    mouseClick(view, x, y);
            mouseClick(view, view.width - 15, 15);
            for (var i = 0; i < spies.length; ++i) {
                compare(spies[i].count, 0, names[i]);
                spies[i].destroy();
            }
            compare(view.currentIndex, 1);
            compare(qmlWarnings.length, 0, qmlWarnings.join("\n"));
        }
    }

    Component { id: signalSpy; SignalSpy { } }
}
