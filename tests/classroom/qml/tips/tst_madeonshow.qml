import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/tips"

// Tips that make their inside when first shown: nothing of it before, made
// when the tip really shows (its host too), kept when it hides again.
Item {
    id: root
    width: 1000
    height: 800

    Item {
        id: host
        anchors.fill: parent
    }

    Component { id: kickOut; TipKickOutView { width: 240; height: 152; visible: false; madeOnShow: true } }
    Component { id: picture; TipAskTeacherForLeaveItem { width: 300; height: 225; visible: false; madeOnShow: true } }
    Component { id: drop; TipDropClassroom { visible: false; madeOnShow: true } }
    Component { id: autoChange; TipAutoChageIpView { width: 300; height: 300; visible: false; madeOnShow: true } }
    Component { id: bStudent; TipDropClassroomBstudentItem { visible: false; madeOnShow: true; exitName: "老师 王 " } }
    Component { id: feedback; TipFeedbackView { visible: false; madeOnShow: true } }
    Component { id: classic; TipEvaluateWidgetItem { visible: false; madeOnShow: true } }
    Component { id: satisfaction; TipLessonEvaluationItem { visible: false; madeOnShow: true } }
    Component { id: kickOutAtOnce; TipKickOutView { width: 240; height: 152; visible: false } }

    TestCase {
        name: "TipsMadeOnShow"
        when: windowShown

        function init() {
            host.visible = true;
        }

        function test_madeWhenShown_data() {
            return [
                { tag: "card and its button", component: kickOut, child: "okButton" },
                { tag: "picture tip", component: picture, child: "closeButton" },
                { tag: "leave choice", component: drop, child: "confirm" },
                { tag: "address switch", component: autoChange, child: "tagText" },
                { tag: "lesson over note", component: bStudent, child: "exitNameText" },
                { tag: "feedback picker", component: feedback, child: "feedback9" },
                { tag: "classic evaluation", component: classic, child: "comment" },
                { tag: "satisfaction evaluation", component: satisfaction, child: "reasonEdit" }
            ];
        }

        function test_madeWhenShown(row) {
            var tip = createTemporaryObject(row.component, host);
            compare(findChild(tip, row.child), null);
            tip.visible = true;
            var made = findChild(tip, row.child);
            verify(made !== null);
            tip.visible = false;
            compare(findChild(tip, row.child), made, "kept, not made again");
        }

        // Shown inside a hidden host, as the popup layer does it: made when the host shows.
        function test_waitsForTheHost() {
            host.visible = false;
            var tip = createTemporaryObject(kickOut, host);
            tip.visible = true;
            compare(findChild(tip, "okButton"), null);
            host.visible = true;
            verify(findChild(tip, "okButton") !== null);
        }

        // What the inside shows follows what was set while nothing of it existed.
        function test_setBeforeShown() {
            var tip = createTemporaryObject(bStudent, host);
            tip.exitName = "学生 赵 ";
            tip.visible = true;
            compare(findChild(tip, "exitNameText").text, "学生 赵 退出教室");
            var feedbackTip = createTemporaryObject(feedback, host);
            var height = feedbackTip.height;
            feedbackTip.visible = true;
            compare(feedbackTip.height, height, "the picker's size does not wait for its rows");
            var last = findChild(feedbackTip, "feedback9");
            fuzzyCompare(feedbackTip.height, last.mapToItem(feedbackTip, 0, 0).y + last.height + 8 * feedbackTip.unit,
                         0.001, "the rows and the margins fill it");
        }

        // The evaluations' texts and the leave question live on the view, made or not.
        function test_evaluationsKeepTheirState() {
            var view = createTemporaryObject(satisfaction, host);
            view.status = 2;
            verify(!view.canSubmit);
            view.askToClose();
            verify(!view.confirming, "not shown yet");
            view.visible = true;
            verify(view.confirming);
            verify(findChild(view, "confirmation").visible);
            click(findChild(view, "confirmCancel"));
            verify(!view.confirming);
            findChild(view, "reasonEdit").text = "卡顿";
            compare(view.otherReason, "卡顿");
            verify(view.canSubmit);

            var evaluation = createTemporaryObject(classic, host);
            compare(evaluation.commentText, "");
            evaluation.clearView();
            evaluation.visible = true;
            findChild(evaluation, "comment").text = "很好";
            compare(evaluation.commentText, "很好");
            evaluation.clearView();
            compare(findChild(evaluation, "comment").text, "");
        }

        function click(item) {
            mouseClick(item, item.width / 2, item.height / 2);
        }

        function test_withoutTheOptionMadeAtOnce() {
            var tip = createTemporaryObject(kickOutAtOnce, host);
            verify(findChild(tip, "okButton") !== null);
        }
    }
}
