import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// A composite question with the real menu and answer panel: child answers are
// recorded on every step and sent together, the last one as finished.
Item {
    id: root
    width: 1000
    height: 700

    readonly property string savePath: "/api/lessonPlan/saveStudentAnswer"

    function compositeQuestion(children) {
        return { id: "q-c1", questionType: 6, orderNumber: 2, content: "Read and answer", haschild: true,
                 answer: "", childQuestionInfo: children };
    }

    readonly property var twoChildren: [
        { id: "q-c1-a", questionType: 4, orderNumber: 3, content: "Fill in", answer: ["1", "2"], score: 2,
          isRight: 1, errorType: "" },
        { id: "q-c1-b", questionType: 5, orderNumber: 4, content: "Explain", answer: ["because"] }
    ]

    Component {
        id: setupComponent
        Item {
            property alias menu: menu
            property alias panel: panel
            property alias composite: composite
            width: 900
            height: 650
            CloudRoomMeun { id: menu }
            AddAnswerView { id: panel; width: 900; y: 560 }
            CloudCompositeTopicView {
                id: composite
                width: 900
                height: 550
                answerPanel: panel
                cloudMenu: menu
            }
        }
    }

    Component { id: spyComponent; SignalSpy { } }

    TestCase {
        name: "Composite"
        when: windowShown

        property var setup: null
        property var composite: null

        function init() {
            fixture.clearRequests();
            fixture.setJson(savePath, "{\"result\":\"success\"}");
            setup = createTemporaryObject(setupComponent, root);
            composite = setup.composite;
        }

        function spy(target, name) {
            return createTemporaryObject(spyComponent, root, { target: target, signalName: name });
        }

        function start(children, mode) {
            composite.ownerDatas = { planId: "501", columnId: "52", questionId: "q-c1" };
            composite.currentShowQuestionType = 6;
            composite.currentShowView = mode;
            composite.dataModel = compositeQuestion(children);
        }

        function field(index) {
            return findChild(composite.childHost.viewOfType(composite.childHost.currentBeShowedType), "blank" + index);
        }

        function sentAnswers() {
            return fixture.requests(savePath).map(function(r) { return r.params; });
        }

        // By default the content takes the view's height, whatever the children.
        function test_contentFillsTheView() {
            start(twoChildren, 1);
            var content = composite.contentArea;
            compare(content.contentHeight, composite.height);
            verify(!content.interactive);
        }

        function test_twoChildrenSentUnfinishedThenFinished() {
            var back = spy(setup.menu, "sigUploadStudentAnswerBackDatas");
            start(twoChildren, 1);
            compare(composite.allQuestionNumber, 2);
            compare(composite.childHost.currentBeShowedType, 4);
            field(0).text = "one";
            composite.updateTopicBody("next");
            compare(composite.currentIndex, 1);
            compare(composite.hasDoneQuestionList.length, 1, "moving on records the first answer");
            compare(fixture.count(savePath), 0, "nothing is sent before finishing");
            compare(composite.childHost.currentBeShowedType, 5);
            field(0).text = "because halves";

            composite.answerSubmit("");
            var sent = sentAnswers();
            compare(sent.length, 2);
            compare(sent[0].childQuestionId, "q-c1-a");
            compare(sent[0].studentAnswer, "one|*|gapBlank");
            compare(sent[0].isFinish, "0");
            compare(sent[0].questionId, "q-c1");
            compare(sent[0].planId, "501");
            compare(sent[0].itemId, "52");
            compare(sent[1].childQuestionId, "q-c1-b");
            compare(sent[1].studentAnswer, "because halves");
            compare(sent[1].isFinish, "1");
            verify(fixture.requests(savePath)[1].signValid, "signed as the platform checks it");
            compare(composite.hasDoneQuestionList.length, 0);
            compare(back.count, 2);
            compare(back.signalArguments[1][0], true);
            compare(back.signalArguments[1][2], 1);
        }

        function test_answeringAgainReplacesTheEntry() {
            start(twoChildren, 1);
            field(0).text = "first try";
            composite.updateTopicBody("next");
            composite.updateTopicBody("pre");
            compare(composite.currentIndex, 0);
            compare(field(0).text, "first try", "the typed text comes back");
            field(0).text = "second try";
            composite.updateTopicBody("next");
            compare(composite.hasDoneQuestionList.length, 2);
            composite.answerSubmit("");
            var sent = sentAnswers();
            compare(sent.length, 2);
            compare(sent[0].childQuestionId, "q-c1-a");
            compare(sent[0].studentAnswer, "second try|*|gapBlank");
            compare(sent[1].childQuestionId, "q-c1-b");
            compare(sent[1].isFinish, "1");
        }

        function test_stepsPastTheEnds_data() {
            return [
                { tag: "before the first, preview", mode: 2, steps: ["pre"], jumps: ["pre"] },
                { tag: "before the first, answering", mode: 1, steps: ["pre"], jumps: [] },
                { tag: "after the last, preview", mode: 2, steps: ["next", "next"], jumps: ["next"] },
                { tag: "after the last, answering", mode: 1, steps: ["next", "next"], jumps: [] }
            ];
        }

        function test_stepsPastTheEnds(row) {
            var jumps = spy(composite, "sigJumpTopic");
            start(twoChildren, row.mode);
            for (var i = 0; i < row.steps.length; ++i)
                composite.updateTopicBody(row.steps[i]);
            compare(jumps.signalArguments.map(function(a) { return a[0]; }), row.jumps);
            compare(fixture.count(savePath), 0);
            compare(composite.enabled, row.mode === 1, "the view takes no input in preview");
        }

        function test_answeringSignals_data() {
            return [
                { tag: "two children", children: twoChildren, mode: 1, multiple: 1, finish: 1 },
                { tag: "one child", children: [twoChildren[0]], mode: 1, multiple: 0, finish: 1 },
                { tag: "preview", children: twoChildren, mode: 2, multiple: 0, finish: 0 }
            ];
        }

        function test_answeringSignals(row) {
            var multiple = spy(composite, "sigIsMultipleTopic");
            var finish = spy(composite, "sigShowFinishedButton");
            var topic = spy(composite, "sigTopicId");
            start(row.children, row.mode);
            compare(multiple.count, row.multiple);
            compare(finish.count, row.finish);
            compare(topic.signalArguments[0][0], "q-c1-a");
            compare(setup.panel.currentBeShowedQId, "q-c1-a");
        }

        function test_answeredChildShowsNoFinishButton() {
            start(twoChildren, 1);
            composite.updateTopicBody("next");
            var finish = spy(composite, "sigShowFinishedButton");
            composite.updateTopicBody("pre");
            compare(finish.count, 0, "the first child already has an answer");
        }

        function test_childRecords() {
            var judgment = { id: "q-j", questionType: 3, orderNumber: 1, questionItems: [
                { contents: "yes", orderno: 1, isright: true, orderName: "A", qitemid: "9", questionid: "q", score: 1 },
                { contents: "no", orderno: 2, isright: false, orderName: "B", qitemid: "8", questionid: "q", score: 0 } ] };
            start([twoChildren[0], judgment], 1);
            var fill = composite.childHost.fillBlankView;
            compare(fill.dataModel.answer, 2, "a fill-in child carries its number of answers");
            compare(fill.dataModel.tempRemaker, "fromClodCompositView");
            compare(fill.blankTexts.length, 2);
            composite.updateTopicBody("next");
            var items = composite.childHost.judgmentView.questionItemsModel;
            compare(items.length, 2);
            compare(items[0].contents, "yes");
            compare(items[0].isright, false, "the right option is not handed to the student");
            compare(items[0].orderName, "");
            compare(items[1].orderno, 2);
        }

        function test_childImagesPerChild() {
            var panel = setup.panel;
            start(twoChildren, 1);
            compare(panel.currentBeShowedModel, 2, "a fill-in child is answered with images");
            panel.appendImage("file://" + fixture.makeImage("child-a.png"), "select");
            composite.updateTopicBody("next");
            compare(panel.imageModel.count, 0, "the second child starts without images");
            composite.updateTopicBody("pre");
            compare(panel.imageModel.count, 1, "the first child's image comes back");
        }
    }
}
