import QtQuick 2.12
import QtTest 1.2
import "../../../../teacher/qml/tools"
import "qrc:/classroom/qml/tools" as Tools

// The class tools with shortened ticks: the timer's digits and commands, the
// random pick, the responder and the start reminder.
Item {
    id: root
    width: 800
    height: 600

    Component { id: clockComponent; Tools.LuClockControl { maxValue: 5 } }
    Component { id: timerComponent; LuTimerView { secondMs: 20 } }
    Component { id: randomComponent; LuRandomSelectionView { stepMs: 5 } }
    Component { id: responderComponent; LuResponderView { answerInterval: 60 } }
    Component { id: startComponent; LuStartLessonView { tickInterval: 20 } }
    QtObject {
        id: fakeLesson
        property double startTime: 0
        function getCurrentStartTime() { return startTime; }
    }

    SignalSpy { id: spyA }
    SignalSpy { id: spyB }

    TestCase {
        name: "ClassTools"
        when: windowShown

        function test_clock_limits() {
            var c = createTemporaryObject(clockComponent, root);
            spyA.clear(); spyA.target = c; spyA.signalName = "sigAdd";
            spyB.clear(); spyB.target = c; spyB.signalName = "sigLess";
            for (var i = 0; i < 8; ++i)
                c.add();
            compare(c.clockValue, 5);
            // A press at the limit says nothing.
            compare(spyA.count, 5);
            for (i = 0; i < 8; ++i)
                c.less();
            compare(c.clockValue, 0);
            compare(spyB.count, 5);
            c.isStart = true;
            c.add();
            compare(c.clockValue, 0);
        }

        function test_countdown_digits_stop_at_9_9_5_9() {
            var t = createTemporaryObject(timerComponent, root);
            t.visible = true;
            t.selectMode(2);
            for (var position = 0; position < 4; ++position)
                for (var i = 0; i < 12; ++i)
                    t.addDigit(position);
            compare(t.displayedSeconds(), 99 * 60 + 59);
            compare(t.timeText, "99:59");
            t.preset(0);
            t.lessDigit(3);
            compare(t.displayedSeconds(), 0);
            // The presets set the countdown, not while it runs.
            t.preset(300);
            compare(t.timeText, "05:00");
            t.startOrStop();
            t.preset(30);
            compare(t.timeText, "05:00");
            verify(t.timerIsRunning);
        }

        function test_countdown_start_at_zero_and_end() {
            var t = createTemporaryObject(timerComponent, root);
            spyA.clear(); spyA.target = t; spyA.signalName = "sigStartCountDownTimer";
            t.visible = true;
            t.selectMode(2);
            t.startOrStop();
            compare(t.timerIsRunning, false);
            compare(spyA.count, 0);
            t.preset(2);
            t.startOrStop();
            compare(spyA.count, 1);
            compare(spyA.signalArguments[0][0], 2);
            verify(t.timerIsRunning);
            tryCompare(t, "timerIsRunning", false, 2000);
            compare(t.timeText, "00:00");
        }

        function test_countup_commands() {
            var t = createTemporaryObject(timerComponent, root);
            spyA.clear(); spyA.target = t; spyA.signalName = "sigStartAddTimer";
            spyB.clear(); spyB.target = t; spyB.signalName = "sigCloseTimerView";
            t.visible = true;
            // The start carries the count it starts from, before the first tick shows one more.
            t.startOrStop();
            compare(spyA.signalArguments[0][0], 0);
            compare(t.addTimeCount, 1);
            tryVerify(function() { return t.addTimeCount >= 3; }, 2000);
            spyA.clear(); spyA.signalName = "sigStopAddTimer";
            t.startOrStop();
            compare(spyA.count, 1);
            compare(spyA.signalArguments[0][0], t.addTimeCount);
            var stoppedAt = t.addTimeCount;
            // The close mark hides it: one close with the count, both counts cleared.
            t.close();
            verify(!t.visible);
            compare(spyB.count, 1);
            compare(spyB.signalArguments[0][0], 1);
            compare(spyB.signalArguments[0][1], stoppedAt);
            compare(t.addTimeCount, 0);
        }

        function test_random_pick() {
            var r = createTemporaryObject(randomComponent, root);
            spyA.clear(); spyA.target = r; spyA.signalName = "startRandom";
            r.resetRandomModel([{ userId: "20002", userName: "王小明", userOnline: "0" }]);
            compare(r.shownName, "学生不在线~~");
            r.visible = true;
            r.start();
            compare(spyA.count, 0);
            r.resetRandomModel([{ userId: "20002", userName: "王小明", userOnline: "1" },
                                { userId: "20003", userName: "李小红", userOnline: "0" }]);
            r.start();
            compare(spyA.count, 1);
            compare(spyA.signalArguments[0][0], "20002");
            verify(r.running);
            // No second start while the names flicker.
            r.start();
            compare(spyA.count, 1);
            tryCompare(r, "running", false, 2000);
            compare(r.shownName, "王小明");
            compare(r.getUserNameById("20003"), "李小红");
            // Its close mark hides it, which closes the pick once.
            spyB.clear(); spyB.target = r; spyB.signalName = "closeRandomView";
            r.close();
            verify(!r.visible);
            compare(spyB.count, 1);
        }

        function test_responder() {
            var v = createTemporaryObject(responderComponent, root);
            spyA.clear(); spyA.target = v; spyA.signalName = "sigStartResponder";
            spyB.clear(); spyB.target = v; spyB.signalName = "sigCloseResponderView";
            v.visible = true;
            v.start();
            compare(spyA.signalArguments[0][0], 10);
            compare(v.stateText, "抢答中...");
            tryCompare(v, "currentViewType", 3, 2000);
            compare(v.stateText, "无人抢答");
            v.start();
            v.setSuccessUser("王小明");
            compare(v.stateText, "王小明 抢答成功");
            wait(100);
            compare(v.currentViewType, 4);
            v.visible = false;
            compare(spyB.count, 1);
        }

        function test_start_reminder() {
            var s = createTemporaryObject(startComponent, root);
            var clock = 1000000;
            s.now = function() { return clock; };
            s.lessonData = fakeLesson;
            fakeLesson.startTime = clock + 125 * 1000;
            s.updateStartLessonTime();
            compare(s.currentTimer, "02:05");
            verify(!s.blinking);
            compare(s.buttonText, "开始上课");
            fakeLesson.startTime = clock + 2 * 1000;
            s.updateStartLessonTime();
            tryCompare(s, "currentTimer", "00:00", 2000);
            verify(s.blinking);
            wait(100);
            compare(s.currentTimer, "00:00");
            fakeLesson.startTime = clock - 60 * 1000;
            s.updateStartLessonTime();
            compare(s.currentTimer, "00:00");
            verify(s.blinking);
            s.isStartLesson = true;
            compare(s.buttonText, "立即上课");
        }
    }
}
