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
        LuResponderViewForStu { secondMs: 40; rosterModel: roster; qosApi: qos }
    }
    Component { id: signalSpy; SignalSpy { } }

    TestCase {
        name: "Responder"
        when: windowShown

        function init() { qos.successes = 0; }

        function test_leadInThenBuzzerThenNobody() {
            var view = createTemporaryObject(responderComponent, root);
            var counts = [];
            view.addRunNumChanged.connect(function() { counts.push(view.addRunNum); });
            view.resetResponderView({ type: 1, time: 6 });
            verify(view.visible);
            compare(view.currentViewType, 2);
            compare(findChild(view, "stateText").text, "3 ");
            tryCompare(view, "currentViewType", 1, 1000);
            compare(counts, [2, 1, 0, 3]);
            compare(view.addRunNum, 3);
            verify(findChild(view, "buzzer").visible);
            tryCompare(view, "currentViewType", 3, 1000);
            compare(findChild(view, "stateText").text, "无人抢答  ");
        }

        function test_buzzerPress() {
            var view = createTemporaryObject(responderComponent, root);
            var pressed = signalSpy.createObject(root, { target: view, signalName: "sigStuStartResponder" });
            view.resetResponderView({ type: 1, time: 10 });
            tryCompare(view, "currentViewType", 1, 1000);
            var buzzer = findChild(view, "buzzer");
            mouseClick(buzzer, buzzer.width / 2, buzzer.height / 2);
            compare(pressed.count, 1);
            pressed.destroy();
        }

        function test_secondStartDuringLeadInGoesOn() {
            var view = createTemporaryObject(responderComponent, root);
            view.resetResponderView({ type: 1, time: 2 });
            tryCompare(view, "addRunNum", 2, 500);
            view.resetResponderView({ type: 1, time: 20 });
            compare(view.addRunNum, 2);
            compare(view.currentViewType, 2);
            tryCompare(view, "currentViewType", 1, 1000);
            // The contest clock started again with the new time.
            compare(view.contestMs, 20 * view.secondMs);
            compare(view.currentViewType, 1);
            verify(view.contestRunning);
        }

        function test_secondStartAfterLeadInStartsAgain() {
            var view = createTemporaryObject(responderComponent, root);
            view.resetResponderView({ type: 1, time: 4 });
            tryCompare(view, "currentViewType", 1, 1000);
            tryCompare(view, "currentViewType", 3, 1000);
            view.resetResponderView({ type: 1, time: 20 });
            compare(view.currentViewType, 2);
            compare(view.addRunNum, 3);
            verify(view.leadInRunning);
            tryCompare(view, "currentViewType", 1, 1000);
        }

        function test_winner() {
            var view = createTemporaryObject(responderComponent, root);
            view.resetResponderView({ type: 1, time: 4 });
            view.resetResponderView({ type: 5, userId: "s2" });
            compare(qos.successes, 1);
            compare(view.currentViewType, 4);
            compare(findChild(view, "stateText").text, "小红  抢答成功 ");
            verify(!view.contestRunning);
            // Neither the lead-in nor the old contest time changes the view now.
            tryCompare(view, "leadInRunning", false, 1000);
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
