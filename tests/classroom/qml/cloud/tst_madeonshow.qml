import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// The views the classroom makes when first shown: nothing of their inside
// exists before, and once shown they answer as the views made at once do.
Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: hostComponent
        ShowQuestionHandlerView { width: 900; height: 600 }
    }
    Component {
        id: panelComponent
        AddAnswerView { width: 900 }
    }
    Component {
        id: knowledgesComponent
        KnowledgesView { }
    }
    Component {
        id: pictureComponent
        CloudPictureScrollView { width: 400; height: 300; visible: false }
    }
    Component { id: spyComponent; SignalSpy { } }

    TestCase {
        name: "MadeOnShow"
        when: windowShown

        function modes_data() {
            return [ { tag: "made at once", later: false }, { tag: "made when shown", later: true } ];
        }

        function makeHost(later) {
            var host = createTemporaryObject(hostComponent, root, { viewsMadeOnShow: later });
            host.curreBeShowedModel = 1;
            return host;
        }

        // A fill-in question typed into, left, shown again and sent: the same in both modes.
        function test_fillBlank_data() { return modes_data(); }

        function test_fillBlank(row) {
            var host = makeHost(row.later);
            var saved = createTemporaryObject(spyComponent, root, { target: host, signalName: "sigSaveStudentAnswer" });
            var view = host.fillBlankView;
            compare(findChild(view, "blank0") === null, row.later, "fields before the first showing");

            var first = { id: "m1", questionType: 4, answer: ["a", "b"] };
            host.setCurrentBeShowedView(first, 4);
            verify(view.visible);
            findChild(view, "blank0").text = "left";
            host.setCurrentBeShowedView({ id: "m2", questionType: 4, answer: ["a", "b", "c"] }, 4);
            compare(findChild(view, "blank0").text, "");
            verify(findChild(view, "blank2") !== null, "the fields follow the shown question");
            host.setCurrentBeShowedView(first, 4);
            compare(findChild(view, "blank0").text, "left");
            compare(findChild(view, "blank2"), null);
            host.answerSubmit();
            compare(saved.count, 1);
            compare(saved.signalArguments[0][1], "left|*|gapBlank");
            compare(saved.signalArguments[0][5], "m1");
        }

        // A hidden view stays unmade while another type shows; hiding keeps what was made.
        function test_onlyTheShownTypeIsMade() {
            var host = makeHost(true);
            host.questionItemsData = [{ contents: "one" }, { contents: "two" }];
            host.setCurrentBeShowedView({ id: "c1", questionType: 1, answer: ["A"] }, 1);
            verify(findChild(host.singleChoiceView, "questionText") !== null);
            compare(findChild(host.multipleChoiceView, "questionText"), null);
            compare(findChild(host.judgmentView, "questionText"), null);
            compare(findChild(host.shortAnswerView, "blank0"), null);
            var made = findChild(host.singleChoiceView, "questionText");
            host.hideView();
            compare(findChild(host.singleChoiceView, "questionText"), made);
        }

        // The analysis of a choice question is made on its first opening, with the rows of the moment.
        function test_choiceAnalysis_data() { return modes_data(); }

        function test_choiceAnalysis(row) {
            var host = makeHost(row.later);
            var popup = host.singleChoiceView.analysisPopup;
            compare(popup.contentItem.item === null, row.later);
            host.questionItemsData = [{ contents: "one" }, { contents: "two" }];
            host.setCurrentBeShowedView({ id: "c2", questionType: 1, answer: ["B"], score: 5 }, 1);
            host.singleChoiceView.chooseOption(1);
            host.showAnswerDetail();
            verify(popup.opened);
            verify(popup.contentItem.item !== null);
            compare(popup.rows[0].title, "得分");
            tryVerify(function() { return popup.height > popup.topPadding + popup.bottomPadding; });
        }

        // The handwriting board comes with the first opening of its area, which clears it as before.
        function test_writingBoard_data() { return modes_data(); }

        function test_writingBoard(row) {
            var panel = createTemporaryObject(panelComponent, root, { boardMadeOnOpen: row.later });
            compare(panel.writingBoardLoader.item === null, row.later);
            panel.currentBeShowedModel = 2;
            panel.openWritingArea();
            tryVerify(function() { return panel.writingOpen; });
            var board = panel.writingBoardLoader.item;
            verify(board !== null);
            compare(board.clearCount, 1, "opening clears the board");
            panel.closeWritingArea(true);
            tryVerify(function() { return !panel.writingOpen; });
            compare(panel.writingBoardLoader.item, board, "kept for the next opening");
            compare(board.clearCount, 2);
        }

        // The answer analysis takes the height of its pages once opened, in both modes alike.
        function test_knowledgesHeight() {
            var record = { id: "q-k", answer: ["C"], analyse: "Because", knowledges: [{ name: "fractions" }],
                           childQuestionInfo: [] };
            var heights = [];
            var modes = [false, true];
            for (var i = 0; i < modes.length; ++i) {
                var view = createTemporaryObject(knowledgesComponent, root, { madeOnOpen: modes[i] });
                view.dataModel = record;
                view.childQuestionInfoModel = [];
                if (modes[i])
                    compare(view.height, view.topPadding + view.bottomPadding, "nothing inside before opening");
                view.open();
                tryVerify(function() { return view.opened; });
                waitForRendering(view.contentItem);
                heights.push(view.height);
                view.close();
            }
            verify(heights[0] > 0);
            compare(heights[1], heights[0]);
        }

        function test_pictureViewer() {
            var viewer = createTemporaryObject(pictureComponent, root, { madeOnShow: true });
            compare(viewer.image, null);
            viewer.imageUrl = "file://" + fixture.makeImage("later.png");
            viewer.visible = true;
            verify(viewer.image !== null);
            tryCompare(viewer.image, "status", Image.Ready, 2000);
            compare(viewer.image.width, 400);
        }
    }
}
