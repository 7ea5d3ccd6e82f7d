import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/tools"

// The buzzer contest: lead-in, buzzer, nobody or the winner.
Item {
    id: root
    width: 800
    height: 600

    QtObject {
        id: roster
        function getRosterInfo() {
            return [{ userId: "s1", userName: "小明" }, { userId: "s2", userName: "小红" }];
        }
    }
    QtObject {
        id: qos
        property int successes: 0
        function clickStuResponderSuccess() { successes += 1; }
    }

    Component {
        id: responderComponent
        // Seconds long enough that neither clock fires by itself: the tests
        // step them, so the load of the machine cannot skip a view.
        LuResponderViewForStu { secondMs: 600000; rosterModel: roster; qosApi: qos }
    }
    Component { id: signalSpy; SignalSpy { } }

    TestCase {
        name: "Responder"
        when: windowShown

        function init() { qos.successes = 0; }

        // One second of the lead-in, n times, as its clock would.
        function leadIn(view, n) {
            var timer = findChild(view, "leadInTimer");
            compare(timer.interval, view.secondMs);
            for (var i = 0; i < n; ++i) {
                verify(timer.running, "lead-in tick " + i);
                timer.triggered();
            }
        }

        // The contest time runs out.
        function contestEnds(view) {
            var timer = findChild(view, "contestTimer");
            verify(timer.running);
            timer.stop();
            timer.triggered();
        }

        function test_leadInThenBuzzerThenNobody() {
            var view = createTemporaryObject(responderComponent, root);
            var counts = [];
            view.addRunNumChanged.connect(function() { counts.push(view.addRunNum); });
            view.resetResponderView({ type: 1, time: 6 });
            verify(view.visible);
            compare(view.currentViewType, 2);
            compare(findChild(view, "stateText").text, "3 ");
            compare(view.contestMs, 6 * view.secondMs);
            leadIn(view, 2);
            compare(view.currentViewType, 2);
            leadIn(view, 1);
            compare(view.currentViewType, 1);
            verify(!view.leadInRunning);
            compare(counts, [2, 1, 0, 3]);
            compare(view.addRunNum, 3);
            verify(findChild(view, "buzzer").visible);
            contestEnds(view);
            compare(view.currentViewType, 3);
            compare(findChild(view, "stateText").text, "无人抢答  ");
        }

        function test_buzzerPress() {
            var view = createTemporaryObject(responderComponent, root);
            var pressed = signalSpy.createObject(root, { target: view, signalName: "sigStuStartResponder" });
            view.resetResponderView({ type: 1, time: 10 });
            leadIn(view, 3);
            compare(view.currentViewType, 1);
            var buzzer = findChild(view, "buzzer");
            mouseClick(buzzer, buzzer.width / 2, buzzer.height / 2);
            compare(pressed.count, 1);
            pressed.destroy();
        }

        function test_secondStartDuringLeadInGoesOn() {
            var view = createTemporaryObject(responderComponent, root);
            view.resetResponderView({ type: 1, time: 2 });
            leadIn(view, 1);
            compare(view.addRunNum, 2);
            view.resetResponderView({ type: 1, time: 20 });
            compare(view.addRunNum, 2);
            compare(view.currentViewType, 2);
            leadIn(view, 2);
            compare(view.currentViewType, 1);
            // The contest clock started again with the new time.
            compare(view.contestMs, 20 * view.secondMs);
            compare(view.currentViewType, 1);
            verify(view.contestRunning);
        }

        function test_secondStartAfterLeadInStartsAgain() {
            var view = createTemporaryObject(responderComponent, root);
            view.resetResponderView({ type: 1, time: 4 });
            leadIn(view, 3);
            compare(view.currentViewType, 1);
            contestEnds(view);
            compare(view.currentViewType, 3);
            view.resetResponderView({ type: 1, time: 20 });
            compare(view.currentViewType, 2);
            compare(view.addRunNum, 3);
            verify(view.leadInRunning);
            verify(view.contestRunning);
            leadIn(view, 3);
            compare(view.currentViewType, 1);
        }

        function test_winner() {
            var view = createTemporaryObject(responderComponent, root);
            view.resetResponderView({ type: 1, time: 4 });
            view.resetResponderView({ type: 5, userId: "s2" });
            compare(qos.successes, 1);
            compare(view.currentViewType, 4);
            compare(findChild(view, "stateText").text, "小红  抢答成功 ");
            // One text, in the middle.
            var text = findChild(view, "stateText");
            fuzzyCompare(text.y + text.height / 2, view.height / 2, 1);
            verify(!findChild(view, "successText").visible);
            verify(!view.contestRunning);
            // Neither the lead-in nor the old contest time changes the view now.
            leadIn(view, 3);
            verify(!view.leadInRunning);
            verify(!view.contestRunning);
            compare(view.currentViewType, 4);
        }

        function test_unknownWinnerHasNoName() {
            var view = createTemporaryObject(responderComponent, root);
            view.resetResponderView({ type: 5, userId: "nobody" });
            verify(view.visible);
            compare(view.successUser, "");
            compare(findChild(view, "stateText").text, "  抢答成功 ");
        }

        function test_closeAndIgnoredTypes() {
            var view = createTemporaryObject(responderComponent, root);
            view.resetResponderView({ type: 1, time: 5 });
            view.resetResponderView({ type: 2, name: "x" });
            view.resetResponderView({ type: 3 });
            verify(view.visible);
            compare(view.currentViewType, 2);
            view.resetResponderView({ type: 4 });
            verify(!view.visible);
            compare(qmlWarnings.length, 0, qmlWarnings.join("\n"));
        }
    }
}
