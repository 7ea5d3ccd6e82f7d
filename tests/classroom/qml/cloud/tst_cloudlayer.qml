import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// The teacher's cloud-class messages through all views at once, with the real
// services on the stub and a fake board item that records what the teacher
// is told.
Item {
    id: root
    width: 1200
    height: 800

    readonly property string listPath: "/api/lessonPlan/getLessonList"
    readonly property string savePath: "/api/lessonPlan/saveStudentAnswer"
    readonly property string configPath: "/lesson/getLessonCommentConfig"

    function courseware(columnCount) {
        var all = [
            { columnId: 51, columnName: "Targets", columnType: 0 },
            { columnId: 52, columnName: "Examples", columnType: 1 },
            { columnId: 53, columnName: "Practice", columnType: 2 }
        ];
        return { planId: 501, planName: "Fractions", columns: all.slice(0, columnCount) };
    }

    Component {
        id: viewsComponent
        CloudClassViews {
            width: 1200
            height: 800
            property var boardShown: []
            property var toolbarShown: []
            onSigBoardVisible: boardShown = boardShown.concat([visible])
            onSigBottomToolbarVisible: toolbarShown = toolbarShown.concat([visible])
        }
    }
    Component { id: boardComponent; FakeTrailBoard { } }
    Component { id: popupComponent; FakePopupHost { } }

    TestCase {
        name: "CloudLayer"
        when: windowShown

        property var views: null
        property var board: null

        function init() {
            fixture.clearRequests();
            verify(fixture.setReplyFile(listPath, "lessonplans.json"));
            verify(fixture.setReplyFile(configPath, "comment_config.json"));
            fixture.setJson(savePath, "{\"result\":\"success\"}");
            board = createTemporaryObject(boardComponent, root);
            views = createTemporaryObject(viewsComponent, root, {
                trailBoard: board, popupHost: createTemporaryObject(popupComponent, root), teacherEmpowerment: true });
        }

        function sent() {
            return fixture.requests(savePath).map(function(r) { return r.params; });
        }

        function test_startFetchesEvaluationOptions() {
            compare(fixture.count(configPath), 1);
            compare(views.lessonCommentConfigInfo.length, 3);
        }

        function test_newCourseware_data() {
            return [
                { tag: "one column: no menu", columns: 1, menu: false },
                { tag: "three columns", columns: 3, menu: true }
            ];
        }

        function test_newCourseware(row) {
            views.answerPanel.visible = true;
            views.showNewCourseware(courseware(row.columns));
            compare(views.cloudMenu.visible, row.menu);
            compare(views.cloudMenu.getModelCount(), row.columns);
            compare(views.boardShown, [false]);
            verify(!views.answerPanel.visible);
        }

        function test_handedOutMultipleChoice() {
            views.showNewCourseware(courseware(3));
            var owner = { planId: "501", columnId: "53", questionId: "q-m1" };
            views.starAnswerQuestion(owner);
            compare(views.cloudTip.tipText, "开始练习，抓紧时间做题了");
            compare(fixture.count(listPath), 1);
            var view = views.questionHost.multipleChoiceView;
            verify(views.questionHost.visible);
            verify(view.visible);
            verify(view.enabled);
            verify(views.answerPanel.visible);
            verify(views.answerPanel.finishButtonShown);
            compare(views.answerPanel.currentBeShowedModel, 1, "options, no images");
            compare(views.currentOrderNumber, 5);
            compare(views.toolbarShown, [false]);

            view.chooseOption(2);
            view.chooseOption(0);
            views.answerPanel.finishWork();
            var answers = sent();
            compare(answers.length, 1);
            compare(answers[0].studentAnswer, "1,3");
            compare(answers[0].questionId, "q-m1");
            compare(answers[0].isFinish, "1");
            compare(answers[0].childQuestionId, undefined, "the question's own id is not sent as a child");
            var told = board.callsNamed("sendStudentAnswerToTeacher");
            compare(told.length, 1);
            compare(told[0].args[0].questionId, "q-m1");
        }

        function test_handedOutComposite() {
            views.showNewCourseware(courseware(3));
            views.starAnswerQuestion({ planId: "501", columnId: "52", questionId: "q-c1" });
            verify(views.compositeView.visible);
            verify(!views.questionHost.visible);
            verify(views.answerPanel.pagerShown, "two children: previous and next");
            verify(views.answerPanel.finishButtonShown);

            var host = views.compositeView.childHost;
            findChild(host.fillBlankView, "blank0").text = "1";
            findChild(host.fillBlankView, "blank1").text = "2";
            views.answerPanel.sigPage("next");
            compare(views.compositeView.currentIndex, 1);
            findChild(host.shortAnswerView, "blank0").text = "equal parts";
            views.answerPanel.finishWork();

            var answers = sent();
            compare(answers.map(function(a) { return a.childQuestionId; }), ["q-c1-a", "q-c1-b"]);
            compare(answers.map(function(a) { return a.isFinish; }), ["0", "1"]);
            compare(answers[0].studentAnswer, "1|*|2");
            compare(answers[1].studentAnswer, "equal parts");
            compare(board.callsNamed("sendStudentAnswerToTeacher").length, 1, "told once, when finished");
        }

        function test_teacherStopsAnswering() {
            views.stopAnswerQuestion({});
            compare(fixture.count(savePath), 0, "nothing to stop");

            views.starAnswerQuestion({ planId: "501", columnId: "52", questionId: "q-s1" });
            views.questionHost.singleChoiceView.chooseOption(2);
            views.stopAnswerQuestion({ planId: "501", columnId: "52", questionId: "q-s1" });
            compare(sent().length, 1);
            compare(sent()[0].studentAnswer, "3");
        }

        function test_analysisOpenedAndClosed() {
            views.showNewCourseware(courseware(3));
            views.openAnswerParsing({ planId: "501", columnId: "52", questionId: "q-c1", childQuestionId: "q-c1-b" });
            var knowledges = views.knowledgesView;
            tryVerify(function() { return knowledges.opened; });
            compare(knowledges.pageModel.count, 2);
            compare(knowledges.currentChildQuestionId, "q-c1-b");
            compare(knowledges.pageModel.get(1).isvisible, true);

            views.closeAnswerParsing({});
            tryVerify(function() { return !knowledges.opened; });
            compare(board.callsNamed("sendOpenAnswerParse").length, 0, "the teacher closed it");

            views.cloudMenu.updateUiIndexview(52, "");
            views.correctionBar.sigAnswer();
            tryVerify(function() { return knowledges.opened; });
            knowledges.close();
            tryVerify(function() { return !knowledges.opened; });
            var told = board.callsNamed("sendOpenAnswerParse").map(function(c) { return c.args; });
            compare(told.length, 2);
            compare(told[0][2], "q-c1");
            compare(told[0][3], "q-c1-b");
            compare(told[0][4], true);
            compare(told[1][4], false, "the student closed it");
        }

        function test_correction() {
            views.openCorrect({ planId: "501", columnId: 53, questionId: "q-f1" }, true);
            var correction = views.correctionView;
            tryVerify(function() { return correction.opened; });
            compare(correction.rows.length, 1);
            compare(correction.rows[0].score, 2);
            views.correct({ questionId: "q-f1", correctType: "1", score: 3, errorReason: "" });
            compare(correction.rows[0].isCompare, 1);
            compare(correction.markOf(correction.rows[0]), "right");
            views.closeCorrect({});
            tryVerify(function() { return !correction.opened; });
            var told = board.callsNamed("sendOpenCorrect");
            compare(told.length, 1);
            compare(told[0].args[4], false);
        }

        function test_correctionHiddenWhenNotAsked() {
            views.openCorrect({ planId: "501", columnId: 53, questionId: "q-f1" }, false);
            verify(!views.correctionView.opened);
            compare(views.correctionView.rows.length, 1, "the rows are ready all the same");
        }

        function test_teacherPages_data() {
            return [
                { tag: "learning target", column: 51, page: 1, type: 0, practice: false },
                { tag: "typical example", column: 52, page: 0, type: 1, practice: false },
                { tag: "classroom practice", column: 53, page: 0, type: 2, practice: true }
            ];
        }

        function test_teacherPages(row) {
            views.showNewCourseware(courseware(3));
            views.cloudMenu.resetAllCourseware();
            views.answerPanel.visible = true;
            views.boardShown = [];
            views.showNewCoursewareItem({ planId: "501", columnId: row.column, pageIndex: row.page });
            compare(views.toolbarShown, [true]);
            var host = views.questionHost;
            verify(host.visible);
            compare(host.curreBeShowedModel, 2, "shown as preview");
            verify(!views.answerPanel.visible);
            if (row.type === 0) {
                verify(host.textPage.visible);
                compare(host.textPageText.text, "<b>Second target</b>");
            } else {
                var view = host.viewOfType(host.currentBeShowedType);
                verify(view.visible);
                verify(!view.enabled);
            }
            compare(views.menuTitle, "— " + ["Targets", "Examples", "Practice"][row.type] + " —");
        }

        function test_pageOfAnotherPlanIgnored() {
            views.showNewCourseware(courseware(3));
            views.cloudMenu.resetAllCourseware();
            views.showNewCoursewareItem({ planId: "777", columnId: 51, pageIndex: 0 });
            verify(!views.questionHost.visible);
        }

        function test_hideQuestionView_data() {
            return [
                { tag: "menu hidden too", hideMenu: true, menu: false },
                { tag: "menu stays", hideMenu: false, menu: true }
            ];
        }

        function test_hideQuestionView(row) {
            views.showNewCourseware(courseware(3));
            views.starAnswerQuestion({ planId: "501", columnId: "52", questionId: "q-s1" });
            views.boardShown = [];
            views.hideQuestionView(row.hideMenu);
            verify(!views.questionViewShowing);
            verify(!views.answerPanel.visible);
            compare(views.cloudMenu.visible, row.menu);
            compare(views.boardShown, [true]);
        }

        function test_studentPicksColumn() {
            views.showNewCourseware(courseware(3));
            views.cloudMenu.clickEntry(1);
            var told = board.callsNamed("selectedMenuCommand");
            compare(told.length, 1);
            compare(told[0].args, [1, 501, 52]);
            compare(views.menuTitle, "— Examples —");
        }

        function test_autoPicture() {
            views.autoPicture({});
            compare(views.cloudTip.tipText, "老师开始讲题，请注意听讲");
            compare(fixture.count(listPath), 1);
        }

        function test_pagerFollowsMenu() {
            views.cloudMenu.sigShowPages(2, 5);
            compare(views.exercisePager.currentPage, 2);
            compare(views.exercisePager.totalPage, 5);
            verify(views.exercisePager.isVisiblePage);
            verify(!views.exercisePager.visible, "the student classroom keeps the pager hidden");
        }

        function test_deleteImage() {
            var panel = views.answerPanel;
            panel.currentBeShowedModel = 2;
            panel.appendImage("file://" + fixture.makeImage("gone.png"), "select");
            panel.currentDeleteImageIndex = 0;
            panel.sigDeleteImageTip();
            verify(views.deleteImageTip.visible);
            views.deleteImageTip.sigDeleteImage();
            verify(!views.deleteImageTip.visible);
            compare(panel.imageModel.count, 0);
        }

        function test_imageShownFullSize() {
            var url = "file://" + fixture.makeImage("full.png");
            views.answerPanel.sigShowAddAnswerPhoto(url);
            verify(views.pictureView.visible);
            compare(views.pictureView.imageUrl, url);
            mouseClick(views.pictureView);
            verify(!views.pictureView.visible);
        }

        function test_correctionBarAfterCorrection() {
            views.showNewCourseware(courseware(3));
            views.showNewCoursewareItem({ planId: "501", columnId: 53, pageIndex: 0 });
            views.updateCloudModifyPageView({ id: "q-f1", questionType: 4, answer: ["a"], childQuestionInfo: [] });
            verify(views.correctionBar.visible);
            verify(views.correctionBar.modifyButton.visible);
            compare(views.knowledgesView.currentQuestionId, "q-f1");
            views.correctionBar.pressModify();
            tryVerify(function() { return views.correctionView.opened; });
            // no child question: the analysis panel names none
            compare(board.callsNamed("sendOpenCorrect")[0].args, ["501", "53", "q-f1", "", true]);
        }

        function test_popupsWithoutRight() {
            views.teacherEmpowerment = false;
            views.showNewCourseware(courseware(3));
            views.cloudMenu.clickEntry(0);
            views.getLessonListFail();
            compare(views.popupHost.keys, ["noselectpower", "getLessonListFail"]);
        }
    }
}
