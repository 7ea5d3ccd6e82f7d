import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// Pager, correction bar, correction panel, delete confirmation and image viewer.
Item {
    id: root
    width: 1000
    height: 700

    Component { id: pagerComponent; CloudExercisePageView { } }
    Component { id: barComponent; CloudModifyPageView { } }
    Component { id: correctionComponent; CloudModifyHomeworkView { } }
    Component { id: deleteComponent; CloudDeleteImageTip { } }
    Component { id: pictureComponent; CloudPictureScrollView { width: 400; height: 300 } }
    Component { id: popupComponent; FakePopupHost { } }
    Component { id: spyComponent; SignalSpy { } }

    TestCase {
        name: "SmallViews"
        when: windowShown

        function spy(target, name) {
            return createTemporaryObject(spyComponent, root, { target: target, signalName: name });
        }

        function test_pagerJump_data() {
            return [
                { tag: "field: a page in range", typed: "3", button: false, page: 3, jump: 2 },
                { tag: "field: at least 1", typed: "0", button: false, page: 1, jump: 0 },
                { tag: "button: capped at the total", typed: "9", button: true, page: 4, jump: 3 },
                { tag: "button: at least 1", typed: "", button: true, page: 1, jump: 0 }
            ];
        }

        function test_pagerJump(row) {
            var pager = createTemporaryObject(pagerComponent, root, { totalPage: 4, currentPage: 2, isVisiblePage: true });
            var jumps = spy(pager, "sigJumpPage");
            pager.pageField.text = row.typed;
            if (row.button)
                pager.jumpFromButton();
            else
                pager.jumpFromField();
            compare(pager.currentPage, row.page);
            compare(jumps.signalArguments[0][0], row.jump);
        }

        function test_pagerSteps() {
            var pager = createTemporaryObject(pagerComponent, root, { totalPage: 2, currentPage: 1 });
            pager.prePage();
            compare(pager.currentPage, 1);
            pager.nextPage();
            pager.nextPage();
            compare(pager.currentPage, 2);
        }

        function test_correctionBar_data() {
            return [
                { tag: "practice shows the button", type: 2, right: true, presses: [], panel: [], modify: 0,
                  shown: true, popups: [] },
                { tag: "examples show none", type: 1, right: true, presses: [], panel: [], modify: 0, shown: false,
                  popups: [] },
                { tag: "no right", type: 2, right: false, presses: [1], panel: [false], modify: 0, shown: true,
                  popups: ["noselectpower"] },
                { tag: "open, then close while on screen", type: 2, right: true, presses: [1, 1], panel: [false, true],
                  modify: 1, shown: true, popups: [] },
                { tag: "marked open but not on screen", type: 2, right: true, presses: [1, 1], panel: [false, false],
                  modify: 2, shown: true, popups: [] }
            ];
        }

        function test_correctionBar(row) {
            var bar = createTemporaryObject(barComponent, root, { currentType: row.type, teacherEmpowerment: row.right,
                                            popupHost: createTemporaryObject(popupComponent, root) });
            var modify = spy(bar, "sigModify");
            bar.resetAllItemView();
            verify(bar.visible);
            compare(bar.modifyButton.visible, row.shown);
            verify(!bar.answerButton.visible);
            for (var i = 0; i < row.presses.length; ++i) {
                bar.correctionPanelVisible = row.panel[i];
                bar.pressModify();
            }
            compare(modify.count, row.modify);
            compare(bar.popupHost.keys, row.popups);
            bar.fullScreenType = true;
            verify(!bar.visible, "hidden in full screen");
        }

        function question() {
            return { id: "q-9", questionType: 6, childQuestionInfo: [
                { id: "c-1", questionType: 1, isRight: 1, studentScore: 2, status: 1, errorName: null },
                { id: "c-2", questionType: 4, isRight: 0, studentScore: 0, status: 1, errorName: "careless" },
                { id: "c-3", questionType: 5, isRight: 2, studentScore: 1, status: 4, errorName: "" } ] };
        }

        function test_correctionRows() {
            var panel = createTemporaryObject(correctionComponent, root);
            panel.dataModel = question();
            compare(panel.rows.length, 3);
            compare(panel.rows.map(function(r) { return r.childQuestionId; }), ["c-1", "c-2", "c-3"]);
            compare(panel.rows[0].errorName, "");
            compare(panel.rows[1].errorTypeId, 0);
            compare(panel.rows[1].questionStatus, -1);
            compare(panel.rows.map(panel.markOf), ["right", "", "half"]);

            panel.resetModifyView({ questionId: "q-9", childQuestionId: "c-2", correctType: "2", score: "1.5",
                                    errorReason: "sign error" });
            var row = panel.rows[1];
            compare(row.isCompare, 2);
            compare(row.score, 1.5);
            compare(row.errorName, "sign error");
            compare(row.correStatus, 4);
            compare(panel.markOf(row), "half");

            panel.resetModifyView({ id: "q-10", questionType: 2, isRight: 0, studentScore: 0, childQuestionInfo: [] });
            compare(panel.rows.length, 1, "another question replaces the rows");
            compare(panel.rows[0].childQuestionId, "");
            compare(panel.markOf(panel.rows[0]), "wrong");

            panel.resetModifyView({ questionId: "q-10", correctType: 1, score: 3, errorReason: "" });
            compare(panel.rows[0].isCompare, 1);
        }

        function test_deleteConfirmation() {
            var tip = createTemporaryObject(deleteComponent, root);
            var yes = spy(tip, "sigDeleteImage");
            var no = spy(tip, "sigNotDeleteImage");
            waitForRendering(tip);
            var buttons = [];
            collectButtons(tip, buttons);
            compare(buttons.map(function(b) { return b.text; }), ["确定", "取消"]);
            mouseClick(buttons[0]);
            mouseClick(buttons[1]);
            compare(yes.count, 1);
            compare(no.count, 1);
        }

        function collectButtons(item, found) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i];
                if (child.primary !== undefined && child.text !== undefined)
                    found.push(child);
                collectButtons(child, found);
            }
        }

        function test_pictureAtOwnHeight() {
            var viewer = createTemporaryObject(pictureComponent, root);
            viewer.imageUrl = "file://" + fixture.makeImage("viewer.png");
            tryCompare(viewer.image, "status", 1, 2000);
            compare(viewer.image.width, 400);
            compare(viewer.image.height, 8);
        }
    }
}
