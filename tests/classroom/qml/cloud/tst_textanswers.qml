import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// Fill-in and short-answer questions: the joined answer form, the cut of longText
// texts and the typed texts kept per question.
Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: hostComponent
        ShowQuestionHandlerView { width: 900; height: 600 }
    }

    SignalSpy { id: saveSpy; signalName: "sigSaveStudentAnswer" }

    TestCase {
        name: "TextAnswers"
        when: windowShown

        property var host: null

        function init() {
            host = createTemporaryObject(hostComponent, root);
            saveSpy.target = host;
            saveSpy.clear();
        }

        function show(record, mode) {
            host.curreBeShowedModel = mode === undefined ? 1 : mode;
            host.setCurrentBeShowedView(record, record.questionType);
            return host.viewOfType(record.questionType);
        }

        function field(view, index) {
            var f = findChild(view, "blank" + index);
            verify(f !== null, "blank " + index);
            return f;
        }

        function type(view, texts) {
            for (var i = 0; i < texts.length; ++i)
                field(view, i).text = texts[i];
        }

        function test_fillBlankAnswer_data() {
            return [
                { tag: "three blanks, the second empty", record: { id: "f3", questionType: 4, answer: ["a", "b", "c"] },
                  blanks: 3, typed: ["one", "", "three"], sent: "one|*|gapBlank|*|three" },
                { tag: "no correct answers still gives one blank", record: { id: "f0", questionType: 4, answer: [] },
                  blanks: 1, typed: [], sent: "gapBlank" },
                { tag: "a composite's child counts from its number", record: { id: "fc", questionType: 4, answer: 2,
                  tempRemaker: "fromClodCompositView" }, blanks: 2, typed: ["x"], sent: "x|*|gapBlank" },
                { tag: "typed separators are sent as typed", record: { id: "fs", questionType: 4, answer: ["a", "b"] },
                  blanks: 2, typed: ["1|2", " "], sent: "1|2|*| " }
            ];
        }

        function test_fillBlankAnswer(row) {
            var view = show(row.record);
            verify(view.visible);
            compare(view.blankTexts.length, row.blanks);
            compare(findChild(view, "blank" + row.blanks), null, "no extra field");
            type(view, row.typed);
            host.answerSubmit();
            compare(saveSpy.count, 1);
            compare(saveSpy.signalArguments[0][1], row.sent);
            compare(saveSpy.signalArguments[0][5], row.record.id);
            compare(view.currentViewModel, 2, "no more input after the submission");
        }

        function test_longAnswerCut_data() {
            return [
                { tag: "fill-in", record: { id: "lf", questionType: 4, answer: ["x"] } },
                { tag: "short answer", record: { id: "ls", questionType: 5 } }
            ];
        }

        function test_longAnswerCut(row) {
            var view = show(row.record);
            var longText = "";
            for (var i = 0; i < 600; ++i)
                longText += String.fromCharCode(0x4e00 + (i % 50));
            field(view, 0).text = longText;
            compare(field(view, 0).text.length, 499);
            compare(field(view, 0).text, longText.substring(0, 499));
            host.answerSubmit();
            compare(saveSpy.signalArguments[0][1], longText.substring(0, 499));
        }

        function test_typingByKeys() {
            var view = show({ id: "keys", questionType: 5 });
            waitForRendering(view);
            var f = field(view, 0);
            f.textArea.forceActiveFocus();
            keyClick(Qt.Key_H);
            keyClick(Qt.Key_I);
            compare(f.text, "hi");
            host.answerSubmit();
            compare(saveSpy.signalArguments[0][1], "hi");
        }

        function test_typedTextsKeptPerQuestion_data() {
            return [
                { tag: "fill-in", first: { id: "k1", questionType: 4, answer: ["a", "b"] },
                  second: { id: "k2", questionType: 4, answer: ["a", "b"] }, typed: ["left", "right"] },
                { tag: "short answer", first: { id: "s1", questionType: 5 }, second: { id: "s2", questionType: 5 },
                  typed: ["my reasoning"] }
            ];
        }

        function test_typedTextsKeptPerQuestion(row) {
            var view = show(row.first);
            type(view, row.typed);
            show(row.second);
            for (var i = 0; i < row.typed.length; ++i)
                compare(field(view, i).text, "", "a new question starts empty");
            show(row.first);
            for (var j = 0; j < row.typed.length; ++j)
                compare(field(view, j).text, row.typed[j]);
            host.answerSubmit();
            compare(saveSpy.signalArguments[0][1], row.typed.length > 1 ? row.typed.join("|*|") : row.typed[0]);
        }

        function test_shortAnswerSentAsTyped() {
            var view = show({ id: "sa", questionType: 5, answer: ["x"] });
            compare(findChild(view, "blank1"), null, "one field");
            field(view, 0).text = "  two\nlines  ";
            host.answerSubmit();
            compare(saveSpy.signalArguments[0][1], "  two\nlines  ");
        }

        function test_shortAnswerWithChildrenListsItems() {
            var view = show({ id: "sc", questionType: 5, haschild: true, questionItems: [
                { orderno: 1, orderName: "Why", contents: "given", isright: false },
                { orderno: 2, orderName: "How", contents: "", isright: true } ] });
            compare(findChild(view, "blank0"), null, "the items take the place of the field");
            host.answerSubmit();
            compare(saveSpy.signalArguments[0][1], "");
        }

        function test_previewLayer_data() {
            return [
                { tag: "answering", mode: 1, blocked: false },
                { tag: "preview", mode: 2, blocked: true }
            ];
        }

        function test_previewLayer(row) {
            var view = show({ id: "pl", questionType: 4, answer: ["a"] }, row.mode);
            compare(view.isEnable, row.blocked);
            compare(view.currentViewModel, row.mode);
            waitForRendering(view);
            var f = field(view, 0);
            mouseClick(f);
            keyClick(Qt.Key_Z);
            compare(f.text, row.blocked ? "" : "z");
        }
    }
}
