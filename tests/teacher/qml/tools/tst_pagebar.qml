import QtQuick 2.12
import QtTest 1.2
import "../../../../teacher/qml/board"

// The page bar's page commands, its 500 ms rest and keys, and the problem report.
Item {
    id: root
    width: 800
    height: 600

    Component { id: barComponent; BottomToolbars { lockInterval: 150 } }
    Component { id: feedbackComponent; TipFeedbackView {} }
    SignalSpy { id: pages; signalName: "sigGotoPage" }
    SignalSpy { id: tips; signalName: "sigTip" }

    TestCase {
        name: "PageBar"
        when: windowShown

        function args(i) {
            return Array.prototype.slice.call(pages.signalArguments[i]);
        }

        function make(current, total) {
            var b = createTemporaryObject(barComponent, root, { currentPage: current, totalPage: total });
            pages.clear(); pages.target = b;
            tips.clear(); tips.target = b;
            return b;
        }

        function test_delete_only_page() {
            var b = make(1, 1);
            b.removePage();
            compare(pages.count, 1);
            compare(args(0), [3, 0, 0]);
        }

        function test_add_page() {
            var b = make(2, 3);
            b.addPage();
            compare(args(0), [2, 2, 4]);
        }

        function test_three_quick_clicks_turn_one_page() {
            var b = make(1, 5);
            b.clickNext();
            b.clickNext();
            b.clickNext();
            compare(pages.count, 1);
            compare(args(0), [1, 1, 5]);
            wait(250);
            b.clickNext();
            compare(pages.count, 2);
        }

        function test_first_and_last_page_tips() {
            var b = make(1, 2);
            b.clickPrevious();
            compare(tips.signalArguments[0][0], "已经到第一页了!");
            compare(pages.count, 0);
            var c = make(2, 2);
            c.clickNext();
            compare(tips.signalArguments[0][0], "已经到最后一页了!");
        }

        function test_jump_is_limited() {
            var b = make(1, 4);
            b.jumpTo(9);
            compare(args(0), [1, 3, 4]);
        }

        function test_keys_without_tips_or_lock() {
            var b = make(2, 3);
            b.clickNext(); // takes the focus
            compare(pages.count, 1);
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Up);
            compare(pages.count, 3);
            compare(args(1), [1, 2, 3]);
            compare(args(2), [1, 0, 3]);
            compare(tips.count, 0);
        }

        function test_feedback_texts() {
            var f = createTemporaryObject(feedbackComponent, root);
            compare(f.problems.length, 10);
            var spy = createTemporaryQmlObject("import QtTest 1.2; SignalSpy { signalName: \"sigFeedbackInfo\" }", root);
            spy.target = f;
            f.visible = true;
            f.choose(8);
            compare(spy.signalArguments[0][0], "请IT人员立刻与我联系");
            verify(!f.visible);
        }
    }
}
