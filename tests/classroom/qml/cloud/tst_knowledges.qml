import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// The answer analysis: one page per child question, the shown page, the
// answer texts and the board right for turning pages.
Item {
    id: root
    width: 1000
    height: 700

    function child(id, answer) {
        return { id: id, questionType: 4, answer: answer, reply: "<i>" + id + "</i>", analyse: " worked",
                 knowledges: [{ konwledgeName: "K-" + id }] };
    }

    function question(children) {
        return { id: "q-1", questionType: children.length ? 6 : 1, answer: ["C"], reply: null, analyse: "Why C",
                 knowledges: [{ konwledgeName: "Halves" }, { konwledgeName: "Parts" }], childQuestionInfo: children };
    }

    Component { id: viewComponent; KnowledgesView { } }
    Component { id: boardComponent; FakeTrailBoard { } }
    Component { id: popupComponent; FakePopupHost { } }
    Component { id: spyComponent; SignalSpy { } }

    TestCase {
        name: "Knowledges"
        when: windowShown

        property var view: null

        function init() {
            view = createTemporaryObject(viewComponent, root, {
                trailBoard: createTemporaryObject(boardComponent, root),
                popupHost: createTemporaryObject(popupComponent, root),
                planId: 501, columnId: "53" });
        }

        function show(record, currentChild) {
            view.currentChildQuestionId = currentChild || "";
            view.dataModel = record;
            view.childQuestionInfoModel = record.childQuestionInfo;
        }

        function marked() {
            var list = [];
            for (var i = 0; i < view.pageModel.count; ++i)
                if (view.pageModel.get(i).isvisible)
                    list.push(i);
            return list;
        }

        function test_pages_data() {
            return [
                { tag: "no children: one page, no buttons", children: [], current: "", pages: 1, shown: 0,
                  answer: "C", analyse: "Why C" },
                { tag: "three children, the second asked for", children: [child("a", ["1"]), child("b", ["2"]),
                  child("c", ["3"])], current: "b", pages: 3, shown: 1, answer: "2", analyse: "<i>b</i> worked" },
                { tag: "an unknown child id shows the first", children: [child("a", ["1"]), child("b", ["2"])],
                  current: "zz", pages: 2, shown: 0, answer: "1", analyse: "<i>a</i> worked" }
            ];
        }

        function test_pages(row) {
            var opened = createTemporaryObject(spyComponent, root, { target: view, signalName: "sigOpenAnserParsing" });
            show(question(row.children), row.current);
            compare(view.pageModel.count, row.pages);
            compare(marked(), [row.shown]);
            compare(view.currentQuestionId, "q-1");
            compare(view.shownAnswer, row.answer);
            compare(view.analyseStr, row.analyse);
            if (row.children.length > 0) {
                compare(view.currentChildQuestionId, row.children[row.shown].id);
                compare(view.konwledgeName, "K-" + row.children[row.shown].id + "<p></p>");
                compare(opened.signalArguments[0][0], "q-1");
                compare(opened.signalArguments[0][1], row.children[row.shown].id);
            } else {
                compare(view.konwledgeName, "Halves<p></p>Parts<p></p>");
                compare(opened.count, 0);
            }
        }

        function test_trueFalseWords_data() {
            return [
                { tag: "T", answer: ["T"], shown: "对" },
                { tag: "F", answer: "F", shown: "错" },
                { tag: "other text", answer: ["Tx"], shown: "Tx" },
                { tag: "none", answer: null, shown: "" }
            ];
        }

        function test_trueFalseWords(row) {
            show({ id: "j", questionType: 3, answer: row.answer, childQuestionInfo: [] });
            compare(view.shownAnswer, row.shown);
        }

        function test_pageClickNeedsTheBoardRight() {
            show(question([child("a", ["1"]), child("b", ["2"]), child("c", ["3"])]), "a");
            view.teacherEmpowerment = false;
            view.showPage(2);
            compare(view.popupHost.keys, ["noselectpower"]);
            compare(marked(), [0], "nothing changes without the right");
            compare(view.trailBoard.calls.length, 0);

            view.teacherEmpowerment = true;
            view.showPage(2);
            compare(marked(), [2]);
            compare(view.currentChildQuestionId, "c");
            compare(view.answerStr, "3");
            var told = view.trailBoard.callsNamed("sendOpenAnswerParse");
            compare(told.length, 1);
            compare(told[0].args, ["501", "53", "q-1", "c", true]);
        }

        function test_closesOutsideOnlyWithTheRight() {
            view.teacherEmpowerment = false;
            compare(view.closePolicy, 0);
            view.teacherEmpowerment = true;
            verify(view.closePolicy !== 0);
        }

        function test_emptyRecordClearsPages() {
            show(question([child("a", ["1"]), child("b", ["2"])]), "");
            view.dataModel = {};
            view.childQuestionInfoModel = [];
            compare(view.pageModel.count, 0);
            compare(view.analyseStr, "");
        }
    }
}
