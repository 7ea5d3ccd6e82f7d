import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// Records of an unknown type, with fields missing or of the wrong kind, and
// empty lists: every view stays quiet, throws nothing and shows nothing wrong.
Item {
    id: root
    width: 1000
    height: 700

    Component { id: hostComponent; ShowQuestionHandlerView { width: 800; height: 500 } }
    Component { id: compositeComponent; CloudCompositeTopicView { width: 800; height: 500 } }
    Component { id: knowledgesComponent; KnowledgesView { } }
    Component { id: correctionComponent; CloudModifyHomeworkView { } }
    Component { id: menuComponent; CloudRoomMeun { } }
    Component { id: layerComponent; CloudClassViews { width: 1000; height: 700 } }
    Component { id: panelComponent; AddAnswerView { width: 800 } }

    TestCase {
        name: "BadInput"
        when: windowShown

        function init() {
            fixture.clearWarnings();
        }

        function expectQuiet() {
            wait(0);
            compare(fixture.warnings(), [], "warnings of the views");
        }

        function visibleViews(host) {
            var views = [host.textPage, host.singleChoiceView, host.multipleChoiceView, host.judgmentView,
                         host.fillBlankView, host.shortAnswerView];
            return views.filter(function(v) { return v.visible; }).length;
        }

        function test_hostRecords_data() {
            return [
                { tag: "unknown type", data: { id: "x", questionType: 9 }, type: 9, shown: 0 },
                { tag: "type as text", data: { id: "x" }, type: "seven", shown: 0 },
                { tag: "no record, unknown type", data: undefined, type: 42, shown: 0 },
                { tag: "no record, text page", data: null, type: 0, shown: 1 },
                { tag: "single choice, no record", data: null, type: 1, shown: 1 },
                { tag: "single choice, options not a list", data: { id: "s", questionItems: "AB" }, type: 1, shown: 1 },
                { tag: "multiple choice, empty record", data: {}, type: 2, shown: 1 },
                { tag: "true/false, null fields", data: { id: null, content: null, orderNumber: null }, type: 3, shown: 1 },
                { tag: "fill-in, answer of the wrong kind", data: { id: "f", answer: { a: 1 } }, type: 4, shown: 1 },
                { tag: "short answer, items of the wrong kind", data: { id: "t", haschild: true, questionItems: [null, 3] },
                  type: 5, shown: 1 }
            ];
        }

        function test_hostRecords(row) {
            var host = createTemporaryObject(hostComponent, root);
            host.curreBeShowedModel = 1;
            host.questionItemsData = [null, {}, { orderno: null }];
            host.answerModel = null;
            host.knowledgesModels = [null, { konwledgeName: null }];
            host.setCurrentBeShowedView(row.data, row.type);
            compare(visibleViews(host), row.shown);
            host.answerSubmit();
            host.showAnswerDetail();
            expectQuiet();
        }

        function test_choiceViewsWithoutRecord() {
            var host = createTemporaryObject(hostComponent, root);
            host.singleChoiceView.updateMainView(undefined, 1);
            host.multipleChoiceView.updateMainView(null, 1);
            host.judgmentView.updateMainView(undefined, 1);
            compare(host.singleChoiceView.currentQuestionId, "");
            compare(host.judgmentView.currentQuestionId, "");
            host.judgmentView.chooseOption(0);
            host.multipleChoiceView.chooseOption(7);
            expectQuiet();
        }

        function test_compositeRecords_data() {
            return [
                { tag: "null", data: null },
                { tag: "empty", data: {} },
                { tag: "children not a list", data: { id: "c", childQuestionInfo: "two" } },
                { tag: "children empty", data: { id: "c", childQuestionInfo: [] } },
                { tag: "child of unknown type", data: { id: "c", childQuestionInfo: [{ id: "k", questionType: 11 }] } },
                { tag: "child without fields", data: { id: "c", childQuestionInfo: [null, {}] } }
            ];
        }

        function test_compositeRecords(row) {
            var view = createTemporaryObject(compositeComponent, root);
            view.currentShowView = 1;
            view.dataModel = row.data;
            view.updateTopicBody("next");
            view.updateTopicBody("pre");
            view.answerSubmit("");
            verify(view.allQuestionNumber <= 2);
            expectQuiet();
        }

        function test_analysisAndCorrection_data() {
            return [
                { tag: "null", data: null, children: null },
                { tag: "empty", data: {}, children: [] },
                { tag: "children of the wrong kind", data: { id: "q", childQuestionInfo: 5 }, children: 5 },
                { tag: "children without fields", data: { id: "q", childQuestionInfo: [null, {}] }, children: [null, {}] },
                { tag: "knowledges of the wrong kind", data: { id: "q", knowledges: "k", answer: null }, children: [] }
            ];
        }

        function test_analysisAndCorrection(row) {
            var knowledges = createTemporaryObject(knowledgesComponent, root);
            knowledges.dataModel = row.data;
            knowledges.childQuestionInfoModel = row.children;
            knowledges.updateKnowData(4);
            var correction = createTemporaryObject(correctionComponent, root);
            correction.dataModel = row.data;
            correction.resetModifyView(undefined);
            correction.resetModifyView({ questionId: "q", childQuestionId: null, correctType: "x", score: "y" });
            expectQuiet();
        }

        function test_menuColumns_data() {
            return [
                { tag: "null", columns: null, count: 0 },
                { tag: "not a list", columns: "columns", count: 0 },
                { tag: "entries without fields", columns: [null, 5, {}], count: 3 }
            ];
        }

        function test_menuColumns(row) {
            var menu = createTemporaryObject(menuComponent, root, { teacherEmpowerment: true });
            menu.dataModels = row.columns;
            compare(menu.getModelCount(), row.count);
            menu.clickEntry(1);
            menu.updateSelected(-1);
            menu.updateUiIndexview(undefined, "");
            menu.updateSelectedIndexByteacher(null);
            expectQuiet();
        }

        function test_answerPanelWithoutImages() {
            var panel = createTemporaryObject(panelComponent, root);
            panel.hasShowedImageModelList = [null, { id: "a", imageData: "x" }];
            panel.currentBeShowedQId = "a";
            panel.currentBeShowedModel = 2;
            compare(panel.imageModel.count, 0);
            compare(panel.upLoadPhoto(), "");
            compare(panel.upLoadPhotoByid("a", 1), "");
            compare(panel.upLoadPhotoByid("missing", 1), undefined);
            panel.currentDeleteImageIndex = 3;
            panel.deleteImage();
            expectQuiet();
        }

        // What the board hands on from the teacher's messages, missing or malformed.
        function test_layerMessages() {
            fixture.setJson("/api/lessonPlan/getLessonList", "{\"success\":true,\"data\":[null,{\"planType\":1}]}");
            var layer = createTemporaryObject(layerComponent, root);
            layer.showNewCourseware(undefined);
            layer.showNewCourseware({ planId: 1, columns: "none" });
            layer.showNewCoursewareItem(null);
            layer.starAnswerQuestion(undefined);
            layer.stopAnswerQuestion(undefined);
            layer.openAnswerParsing(null);
            layer.closeAnswerParsing(null);
            layer.openCorrect({}, false);
            layer.correct(null);
            layer.autoPicture(undefined);
            layer.updateCloudModifyPageView(undefined);
            layer.updateCloumMenuIndex(undefined);
            layer.hideQuestionView(undefined);
            verify(!layer.questionViewShowing);
            verify(!layer.cloudMenu.visible);
            expectQuiet();
            fixture.clearReply("/api/lessonPlan/getLessonList");
        }
    }
}
