import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// The question host with its choice views: the answer texts they hand on,
// right and wrong, the choices kept per question, preview and answering time.
Item {
    id: root
    width: 1000
    height: 700

    function options(rightNumbers) {
        var items = [];
        for (var n = 1; n <= 4; ++n)
            items.push({ orderName: "ABCD".charAt(n - 1), contents: "option " + n, orderno: n,
                         isright: rightNumbers.indexOf(n) >= 0, qitemid: "i" + n, questionid: "q" });
        return items;
    }

    function question(id, type, rightNumbers) {
        return { id: id, questionType: type, orderNumber: 7, content: "Question " + id, score: 5,
                 answer: ["first", "last"], analyse: "because", errorType: "careless",
                 knowledges: [{ konwledgeName: "Halves" }, { konwledgeName: "Quarters" }],
                 questionItems: options(rightNumbers) };
    }

    Component {
        id: hostComponent
        ShowQuestionHandlerView { width: 900; height: 600 }
    }

    SignalSpy { id: saveSpy; signalName: "sigSaveStudentAnswer" }
    SignalSpy { id: rightSpy; signalName: "isDoRights" }
    SignalSpy { id: modeSpy; signalName: "resetAddAnswerViewShowModel" }

    TestCase {
        name: "ChoiceQuestions"
        when: windowShown

        property var host: null

        function init() {
            host = createTemporaryObject(hostComponent, root);
            host.currentQuestionOwnerData = { planId: "501", columnId: "52", questionId: "owner" };
            host.imageAnswer = "http://files/a.png";
            saveSpy.target = host;
            rightSpy.target = host;
            modeSpy.target = host;
            saveSpy.clear();
            rightSpy.clear();
            modeSpy.clear();
        }

        function handOut(record) {
            host.knowledgesModels = record.knowledges;
            host.answerModel = record.answer;
            host.questionItemsData = record.questionItems;
            host.curreBeShowedModel = 1;
            host.setCurrentBeShowedView(record, record.questionType);
        }

        function viewFor(type) {
            return host.viewOfType(type);
        }

        function test_singleChoiceThirdOption() {
            handOut(question("s1", 1, [3]));
            var view = host.singleChoiceView;
            verify(view.visible);
            verify(view.enabled);
            // a real click on the third option
            waitForRendering(view);
            var option = findOption(view, 2);
            mouseClick(option);
            compare(view.currentBeSelectAnswer, 2);
            host.answerSubmit();
            compare(saveSpy.count, 1);
            var args = saveSpy.signalArguments[0];
            compare(args[1], "3");
            compare(args[2].questionId, "owner");
            compare(args[3], 1, "every answer counts as finished");
            compare(args[4], "http://files/a.png");
            compare(args[5], "s1", "the child id is the shown question's id");
            compare(args[6], 7);
            compare(rightSpy.signalArguments[0][0], true);
            compare(view.currentViewModel, 2, "checked after the submission");
        }

        function findOption(view, index) {
            var found = [];
            collect(view, found);
            return found[index];
        }

        // option boxes: the items with both an `option` and a `chosen` property
        function collect(item, found) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i];
                if (child.option !== undefined && child.chosen !== undefined)
                    found.push(child);
                collect(child, found);
            }
        }

        function test_choiceAnswers_data() {
            return [
                { tag: "single: nothing chosen sends the empty text", type: 1, right: [3], clicks: [],
                  answer: "", isRight: false },
                { tag: "single: a wrong option", type: 1, right: [3], clicks: [0], answer: "1", isRight: false },
                { tag: "single: the last click counts", type: 1, right: [3], clicks: [0, 2], answer: "3", isRight: true },
                { tag: "multiple: 3 then 1 in option order", type: 2, right: [1, 3], clicks: [2, 0], answer: "1,3",
                  isRight: true },
                { tag: "multiple: one too many", type: 2, right: [1, 3], clicks: [0, 2, 3], answer: "1,3,4",
                  isRight: false },
                { tag: "multiple: a second click takes it back", type: 2, right: [1, 3], clicks: [2, 0, 0],
                  answer: "3", isRight: false },
                { tag: "multiple: nothing chosen", type: 2, right: [1, 3], clicks: [], answer: "", isRight: false },
                { tag: "true/false: the first", type: 3, right: [1], clicks: [0], answer: "1", isRight: true },
                { tag: "true/false: nothing chosen", type: 3, right: [1], clicks: [], answer: "", isRight: false }
            ];
        }

        function test_choiceAnswers(row) {
            handOut(question("q-" + row.type, row.type, row.right));
            var view = viewFor(row.type);
            for (var i = 0; i < row.clicks.length; ++i)
                view.chooseOption(row.clicks[i]);
            host.answerSubmit();
            compare(saveSpy.count, 1);
            compare(saveSpy.signalArguments[0][1], row.answer);
            compare(rightSpy.signalArguments[0][0], row.isRight);
            // multiple choice stays open for more clicks
            compare(view.currentViewModel, row.type === 2 ? 1 : 2);
        }

        function test_choiceRestoredPerQuestion_data() {
            return [
                { tag: "single", type: 1, clicks: [1], restored: 1 },
                { tag: "multiple", type: 2, clicks: [3, 1], restored: [false, true, false, true] },
                { tag: "true/false", type: 3, clicks: [1], restored: 1 }
            ];
        }

        function test_choiceRestoredPerQuestion(row) {
            var view = viewFor(row.type);
            handOut(question("A", row.type, [1]));
            for (var i = 0; i < row.clicks.length; ++i)
                view.chooseOption(row.clicks[i]);
            handOut(question("B", row.type, [1]));
            if (row.type === 2)
                compare(view.beSelectAnswerList, [false, false, false, false]);
            else
                compare(view.currentBeSelectAnswer, -1, "a new question starts with nothing chosen");
            handOut(question("A", row.type, [1]));
            if (row.type === 2) {
                compare(view.beSelectAnswerList, row.restored);
                compare(view.bufferQuestionItemsModel.map(function(o) { return o.isBeSelect; }), row.restored);
            } else {
                compare(view.currentBeSelectAnswer, row.restored);
            }
            compare(view.hasBufferedQuestionAnswerList.length, 2, "one buffer entry per question");
        }

        function test_previewTakesNoClicks_data() {
            return [ { tag: "single", type: 1 }, { tag: "multiple", type: 2 }, { tag: "true/false", type: 3 } ];
        }

        function test_previewTakesNoClicks(row) {
            var record = question("p", row.type, [1]);
            host.questionItemsData = record.questionItems;
            host.curreBeShowedModel = 2;
            host.setCurrentBeShowedView(record, row.type);
            var view = viewFor(row.type);
            verify(view.visible);
            verify(!view.enabled, "preview takes no input");
            compare(view.currentViewModel, 3);
            waitForRendering(view);
            mouseClick(findOption(view, 0));
            view.chooseOption(1);
            compare(view.currentBeSelectAnswer, -1);
            compare(modeSpy.count, 0, "the answer panel keeps its mode in preview");
        }

        function test_analysisTexts() {
            handOut(question("m", 2, [1, 3]));
            var multiple = host.multipleChoiceView;
            compare(multiple.knowledgesString, "HalvesQuarters");
            compare(multiple.questionAnswer, "first\nlast");
            handOut(question("s", 1, [3]));
            compare(host.singleChoiceView.questionAnswer, "last");

            host.singleChoiceView.chooseOption(2);
            host.showAnswerDetail();
            var rows = host.singleChoiceView.analysisPopup.rows;
            compare(rows.map(function(r) { return r.title; }), ["得分", "正确答案", "主要错因", "知识点", "解析"]);
            compare(rows[0].value, "5分");
            compare(rows[2].value, "careless");
            verify(host.singleChoiceView.analysisPopup.opened);
            host.singleChoiceView.chooseOption(0);
            host.showAnswerDetail();
            compare(host.singleChoiceView.analysisPopup.rows[0].value, "0分");
        }

        function test_typeSetsAnswerPanelMode_data() {
            return [
                { tag: "single", type: 1 }, { tag: "true/false", type: 3 }, { tag: "fill-in", type: 4 },
                { tag: "short answer", type: 5 }
            ];
        }

        function test_typeSetsAnswerPanelMode(row) {
            handOut(question("t", row.type, [1]));
            verify(modeSpy.count >= 1);
            compare(modeSpy.signalArguments[modeSpy.count - 1][0], row.type);
        }

        function test_answeringTimeStartsAtZero() {
            host.tickInterval = 10;
            handOut(question("one", 1, [1]));
            tryVerify(function() { return host.useTimes >= 3; }, 2000);
            handOut(question("two", 1, [1]));
            verify(host.useTimes < 3, "the second question counts from 0");
            tryVerify(function() { return host.useTimes >= 2; }, 2000);
            host.answerSubmit();
            verify(!host.answerTimer.running, "a submission stops the count");
            compare(saveSpy.signalArguments[0][0], host.useTimes);
        }

        function test_textPage() {
            host.curreBeShowedModel = 2;
            host.setCurrentBeShowedView({ content: "Learn halves" }, 0);
            verify(host.textPage.visible);
            compare(host.textPageText.text, "Learn halves");
            verify(!host.singleChoiceView.visible);
            host.setCurrentBeShowedView(question("after", 1, [1]), 1);
            verify(!host.textPage.visible);
        }

        function test_singleChoiceKeepsViewWithoutRecord() {
            handOut(question("kept", 1, [1]));
            host.singleChoiceView.updateMainView(undefined, 2);
            compare(host.singleChoiceView.currentQuestionId, "kept");
            compare(host.singleChoiceView.currentViewModel, 1);
        }
    }
}
