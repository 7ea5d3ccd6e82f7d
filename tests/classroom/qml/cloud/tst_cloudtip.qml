import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// The tip bar: each operation's text, and the bar going away by itself.
Item {
    id: root
    width: 1000
    height: 700

    Component { id: tipComponent; CloudTipView { } }

    TestCase {
        name: "CloudTip"
        when: windowShown

        function test_texts_data() {
            return [
                { tag: "setStartAnswerQuestion", call: function(t) { t.setStartAnswerQuestion(); },
                  text: "开始练习，抓紧时间做题了" },
                { tag: "setStartDetailQuestion", call: function(t) { t.setStartDetailQuestion(); },
                  text: "老师开始讲题，请注意听讲" },
                { tag: "setNoPowerTip", call: function(t) { t.setNoPowerTip(); }, text: "老师没有授权，请认真听课哦" },
                { tag: "setTipViewText", call: function(t) { t.setTipViewText("any words"); }, text: "any words" },
                { tag: "setBreakWriteBoard", call: function(t) { t.setBreakWriteBoard(); },
                  text: "手写板已断开连接，请重新连接手写板" }
            ];
        }

        function test_texts(row) {
            var tip = createTemporaryObject(tipComponent, root);
            verify(!tip.visible);
            row.call(tip);
            verify(tip.visible);
            compare(tip.tipText, row.text);
            compare(tip.hideInterval, 3000);
        }

        function test_hidesByItself() {
            var tip = createTemporaryObject(tipComponent, root, { hideInterval: 200 });
            var first = Date.now();
            tip.setNoPowerTip();
            tryVerify(function() { return Date.now() - first >= 100; });
            verify(tip.visible);
            var second = Date.now();
            tip.setTipViewText("again");
            tryCompare(tip, "visible", false, 2000);
            verify(Date.now() - second >= 190, "every text restarts the time");
        }
    }
}
