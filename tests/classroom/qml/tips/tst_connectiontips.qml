import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/tips"

// The address-switch and drop tips: texts, timings and their one signal.
Item {
    id: root
    width: 1000
    height: 800

    Component { id: autoChangeComponent; TipAutoChageIpView { width: 300; height: 300 } }
    Component { id: dropComponent; TipDropClassroom { width: 240; height: 226 } }
    Component { id: bStudentComponent; TipDropClassroomBstudentItem { width: 240; height: 137; exitName: "老师 王 " } }
    Component { id: signalSpy; SignalSpy { } }

    TestCase {
        name: "ConnectionTips"
        when: windowShown

        function spy(target, name) {
            return createTemporaryObject(signalSpy, root, { target: target, signalName: name });
        }

        function click(item) {
            mouseClick(item, item.width / 2, item.height / 2);
        }

        function test_autoChangeFailure() {
            var tip = createTemporaryObject(autoChangeComponent, root);
            compare(tip.failStepMs, 3000);
            compare(tip.tagNameContent, "正在重新链接教室，请稍后……");
            var picture = findChild(tip, "waitPicture");
            tryCompare(picture, "status", AnimatedImage.Ready);
            verify(picture.frameCount > 1);
            tip.failStepMs = 150;
            var closes = spy(tip, "sigCloseAllWidget");
            tip.setAutoChangeIpFail();
            // A second report during the wait starts nothing new.
            tip.setAutoChangeIpFail();
            compare(tip.tagNameContent, "正在重新链接教室，请稍后……");
            tryCompare(tip, "tagNameContent", "连接失败，请退出后重新进入教室（3秒后自动退出教室）", 1000);
            compare(findChild(tip, "tagText").text, tip.tagNameContent);
            compare(closes.count, 0);
            closes.wait(1000);
            // Neither timer runs again: no second close can come.
            verify(!findChild(tip, "failTextTimer").running);
            verify(!findChild(tip, "closeTimer").running);
            compare(closes.count, 1);
            // The failure text stays.
            compare(tip.tagNameContent, "连接失败，请退出后重新进入教室（3秒后自动退出教室）");
        }

        function test_dropConfirmWithoutChoosing() {
            var tip = createTemporaryObject(dropComponent, root);
            var types = spy(tip, "selectWidgetType");
            compare(findChild(tip, "notice").text, "课程尚未结束，确认退出？");
            click(findChild(tip, "confirm"));
            compare(types.count, 1);
            compare(types.signalArguments[0][0], 1);
            verify(!tip.visible);
        }

        function test_dropEndTheLesson() {
            var tip = createTemporaryObject(dropComponent, root);
            var types = spy(tip, "selectWidgetType");
            click(findChild(tip, "choice2"));
            compare(tip.selectBtnBakcground, 2);
            compare(findChild(tip, "notice").text, "课程结束后无法再次回到教室，确认退出？");
            compare(findChild(tip, "choice2").border.color, "#ff5000");
            compare(findChild(tip, "choice1").border.color, "#666666");
            click(findChild(tip, "confirm"));
            compare(types.signalArguments[0][0], 2);
            compare(tip.selectBtnBakcground, 1);
        }

        function test_dropCloseResetsTheChoice() {
            var tip = createTemporaryObject(dropComponent, root);
            var closes = spy(tip, "closeWidget");
            var types = spy(tip, "selectWidgetType");
            click(findChild(tip, "choice2"));
            click(findChild(tip, "closeMark"));
            compare(closes.count, 1);
            compare(types.count, 0);
            tip.visible = false;
            tip.visible = true;
            compare(tip.selectBtnBakcground, 1);
            compare(findChild(tip, "notice").text, "课程尚未结束，确认退出？");
        }

        function test_bStudentLessonOver() {
            var tip = createTemporaryObject(bStudentComponent, root);
            var exits = spy(tip, "sigExitRoom");
            verify(!findChild(tip, "exitNameText").visible);
            compare(findChild(tip, "exitNameText").text, "老师 王 退出教室");
            compare(findChild(tip, "messageText").text, "本次课程已经结束!");
            compare(findChild(tip, "buttonText").text, "确认");
            compare(tip.color, "#ffffff");
            click(findChild(tip, "confirm"));
            compare(exits.count, 1);
            compare(qmlWarnings.length, 0, qmlWarnings.join("\n"));
        }
    }
}
