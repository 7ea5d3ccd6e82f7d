import QtQuick 2.12
import QtTest 1.2
import "../../../onetoone-sitin/qml"

// The network panel against its HandlPingInfor: rows, colours, the click,
// the two timers while hidden, and the line switch to the board.
Item {
    id: root
    width: 800
    height: 600

    QtObject {
        id: fakeBoard
        property int switches: 0
        property var texts: []
        function setChangeOldIpToNew() { switches += 1; }
        function setSigSendIpLostDelay(text) { var t = texts; t.push(text); texts = t; }
    }

    Component {
        id: panelComponent
        // Neither timer fires by itself (a pass of pings every 100 ms kept a
        // loaded machine busy): the test fires them when it needs a pass.
        DetectionNetwork { board: fakeBoard; serverPingInterval: 3600000; currentDelayInterval: 3600000 }
    }
    Component { id: signalSpy; SignalSpy { } }

    TestCase {
        name: "NetworkPanel"
        when: windowShown

        function spy(target, name) {
            return createTemporaryObject(signalSpy, root, { target: target, signalName: name });
        }

        function row(panel, index) {
            return findChild(panel, "lineRow" + index);
        }

        function test_rowsFromTheStoredLines() {
            var panel = createTemporaryObject(panelComponent, root);
            tryCompare(panel.lines, "count", 3);
            compare(panel.lines.get(0).address, "127.0.0.2");
            compare(panel.lines.get(0).label, "线路一:");
            compare(panel.lines.get(0).grade, "优");
            compare(panel.lines.get(0).marker, "127.0.0.2");
            compare(panel.lines.get(1).marker, "0.0.0.0");
            compare(panel.networkIcon, 1);
            compare(panel.gradeColor("差"), "#ffd200");
            compare(panel.gradeColor("良"), "#ff3e00");
            compare(panel.gradeColor("优"), "#99cc33");
        }

        function test_checkMarkAndColours() {
            var panel = createTemporaryObject(panelComponent, root, { visible: true });
            tryCompare(panel.lines, "count", 3);
            tryVerify(function() { return row(panel, 2) !== null; });
            verify(row(panel, 0).checked);
            verify(!row(panel, 1).checked);
            compare(String(row(panel, 1).gradeColor), "#ff3e00");
            compare(String(row(panel, 2).gradeColor), "#ffd200");
        }

        function test_clickSwitchesTheLine() {
            var panel = createTemporaryObject(panelComponent, root, { visible: true });
            tryCompare(panel.lines, "count", 3);
            tryVerify(function() { return row(panel, 1) !== null; });
            var before = fakeBoard.switches;
            mouseClick(row(panel, 1));
            // The switch hides the panel and reaches the board.
            tryCompare(fakeBoard, "switches", before + 1);
            compare(panel.visible, false);
            compare(fixture.preferredLine(), "127.0.0.3");
            compare(fixture.storedChoice(), "127.0.0.3");
            compare(panel.lines.get(0).marker, "0.0.0.0");
            compare(panel.lines.get(1).marker, "127.0.0.3");
            panel.handl.setSelectItemIp("127.0.0.2");
            compare(fixture.preferredLine(), "127.0.0.2");
        }

        function test_timersRunWhileHidden() {
            var panel = createTemporaryObject(panelComponent, root);
            compare(panel.visible, false);
            var before = fakeBoard.texts.length;
            // The periodic pass ends in the statistics text, the delay timer in the current delay.
            var timers = [findChild(panel, "serverPingTimer"), findChild(panel, "currentDelayTimer")];
            for (var i = 0; i < timers.length; ++i) {
                verify(timers[i].running);
                timers[i].triggered();
            }
            tryVerify(function() {
                var t = fakeBoard.texts.slice(before).join("\n");
                return t.indexOf("\"statistics\"") >= 0 && t.indexOf("\"currentDelay\",\"content\":{\"delay\"") >= 0;
            }, 30000);
        }

        function test_refreshSpins() {
            var panel = createTemporaryObject(panelComponent, root, { visible: true });
            tryCompare(panel.lines, "count", 3);
            var button = findChild(panel, "refreshButton");
            mouseClick(button);
            // Nobody answers on the platform's port: the empty list stops the spinning.
            tryCompare(panel, "refreshing", false, 20000);
        }
    }
}
