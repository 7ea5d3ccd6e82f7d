import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/tools"

// The tool bar: which keys a press sends, with and without the tool right.
Item {
    id: root
    width: 200
    height: 600

    Component { id: barComponent; LuDoviRerazToolbarsView { } }
    Component { id: signalSpy; SignalSpy { } }

    TestCase {
        name: "Toolbar"
        when: windowShown

        function test_press_data() {
            return [
                { tag: "move never", key: 1, right: true, sent: false },
                { tag: "pointer with the right", key: 2, right: true, sent: true },
                { tag: "brush with the right", key: 3, right: true, sent: true },
                { tag: "eraser with the right", key: 4, right: true, sent: true },
                { tag: "pointer without", key: 2, right: false, sent: false },
                { tag: "brush without", key: 3, right: false, sent: false },
                { tag: "eraser without", key: 4, right: false, sent: false },
                { tag: "roster without", key: 8, right: false, sent: true },
                { tag: "feedback without", key: 10, right: false, sent: true },
                { tag: "fold without", key: 9, right: false, sent: true }
            ];
        }

        function test_press(row) {
            var bar = createTemporaryObject(barComponent, root, { disableButton: row.right });
            var keys = signalSpy.createObject(root, { target: bar, signalName: "sigSendFunctionKey" });
            var button = findChild(bar, "toolButton" + row.key);
            verify(button);
            mouseClick(button, button.width / 2, button.height / 2);
            compare(keys.count, row.sent ? 1 : 0);
            if (row.sent)
                compare(keys.signalArguments[0][0], row.key);
            compare(bar.updateIndex, row.sent ? row.key : -1);
            keys.destroy();
        }

        function test_orderTopToBottom() {
            var bar = createTemporaryObject(barComponent, root);
            var order = [1, 2, 3, 4, 8, 10, 9];
            for (var i = 1; i < order.length; ++i) {
                var above = findChild(bar, "toolButton" + order[i - 1]);
                var below = findChild(bar, "toolButton" + order[i]);
                verify(above.y < below.y);
            }
            compare(qmlWarnings.length, 0, qmlWarnings.join("\n"));
        }
    }
}
