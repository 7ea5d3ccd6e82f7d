import QtQuick 2.15
import QtTest 1.2
import "../../../../classroom/qml/cloud"

// The column menu over the real lesson-plan service and the stub: each
// operation the window calls, the service signals it passes on, and clicks.
Item {
    id: root
    width: 1000
    height: 700

    readonly property string listPath: "/api/lessonPlan/getLessonList"
    readonly property string savePath: "/api/lessonPlan/saveStudentAnswer"
    readonly property string configPath: "/lesson/getLessonCommentConfig"

    readonly property var columns: [
        { columnId: 51, columnName: "Targets", columnType: 0, questions: [] },
        { columnId: 52, columnName: "Examples", columnType: 1, questions: [] },
        { columnId: 53, columnName: "Practice", columnType: 2, questions: [] }
    ]

    Component { id: menuComponent; CloudRoomMeun { } }
    Component { id: popupComponent; FakePopupHost { } }
    Component { id: spyComponent; SignalSpy { } }

    TestCase {
        name: "CloudMenu"
        when: windowShown

        property var menu: null

        function init() {
            fixture.clearRequests();
            verify(fixture.setReplyFile(listPath, "lessonplans.json"));
            fixture.setJson(savePath, "{\"result\":\"success\"}");
            menu = createTemporaryObject(menuComponent, root, { popupHost: createTemporaryObject(popupComponent, root) });
        }

        function spy(name) {
            return createTemporaryObject(spyComponent, root, { target: menu, signalName: name });
        }

        function load(planId) {
            menu.planId = planId === undefined ? 501 : planId;
            menu.planName = "Fractions";
            menu.dataModels = columns;
        }

        function selected() {
            return menu.entries.map(function(e) { return e.selected; });
        }

        function test_lessonCommentConfig() {
            verify(fixture.setReplyFile(configPath, "comment_config.json"));
            menu.getLessonCommentConfigInfo();
            compare(fixture.count(configPath), 1);
            compare(menu.lessonCommentConfigInfo.length, 3);
            compare(menu.lessonCommentConfigInfo[2].paramValue, "0^100");
            fixture.clearReply(configPath);
        }

        function test_columns_data() {
            return [
                { tag: "none: the menu hides itself", columns: [], count: 0, visible: false },
                { tag: "one column", columns: [{ columnId: 1, columnName: "Only", columnType: 0 }], count: 1, visible: true },
                { tag: "three columns", columns: columns, count: 3, visible: true }
            ];
        }

        function test_columns(row) {
            menu.visible = true;
            menu.planId = "501";
            menu.planName = "Fractions";
            menu.dataModels = row.columns;
            compare(menu.getModelCount(), row.count);
            compare(menu.visible, row.visible);
            compare(menu.width, Math.max(1, row.count) * menu.entryWidth);
            for (var i = 0; i < row.count; ++i) {
                compare(menu.entries[i].itemId, row.columns[i].columnId);
                compare(menu.entries[i].planId, "501");
                compare(menu.entries[i].planName, "Fractions");
                compare(menu.entries[i].selected, false);
            }
        }

        function test_teacherChoosesColumn() {
            var targets = spy("sigLearningTargets");
            var names = spy("sigShowItemNamesInMainView");
            load();
            menu.resetAllCourseware();
            compare(fixture.count(listPath), 1);

            menu.updateSelectedIndexByteacher({ planId: "900", columnId: 51, pageIndex: 1 });
            compare(targets.count, 0, "another plan's message is ignored");
            compare(selected(), [false, false, false]);

            menu.updateSelectedIndexByteacher({ planId: "501", columnId: "51", pageIndex: 1 });
            compare(selected(), [true, false, false]);
            compare(menu.currenItemType, 0);
            compare(menu.columnId, "51");
            compare(targets.count, 1);
            compare(targets.signalArguments[0][0].content, "<b>Second target</b>");
            compare(targets.signalArguments[0][1], 1);
            compare(names.signalArguments[names.count - 1][0], "Targets");
        }

        function test_questionLookups_data() {
            return [
                { tag: "answering", kind: 1, signal: "sigTeacherSendQuestionDatas", question: "q-s1", shown: "q-s1" },
                { tag: "answer analysis", kind: 2, signal: "sigShowAnswerAnalyseViews", question: "q-m1", shown: "q-m1" },
                { tag: "correction", kind: 3, signal: "sigShowCorrectViews", question: "q-f1", shown: "q-f1" },
                { tag: "a child names its parent", kind: 1, signal: "sigTeacherSendQuestionDatas", question: "q-c1-b",
                  shown: "q-c1" }
            ];
        }

        function test_questionLookups(row) {
            var raised = spy(row.signal);
            var owner = { planId: "501", columnId: row.question === "q-m1" || row.question === "q-f1" ? 53 : "52",
                          questionId: row.question };
            menu.getTeacherSendQuestionData(owner, row.kind);
            compare(fixture.count(listPath), 1, "the plans are fetched again first");
            compare(raised.count, 1);
            compare(raised.signalArguments[0][0].questionId, row.question);
            compare(raised.signalArguments[0][1].id, row.shown);
            if (row.shown !== row.question) {
                compare(raised.signalArguments[0][1].childQuestionInfo.length, 1);
                compare(raised.signalArguments[0][1].childQuestionInfo[0].id, row.question);
            }
        }

        function test_lessonListFailureFindsNothing() {
            fixture.setJson(listPath, "{\"success\":false}");
            var raised = spy("sigTeacherSendQuestionDatas");
            menu.getTeacherSendQuestionData({ planId: "501", columnId: "52", questionId: "q-s1" }, 1);
            compare(raised.count, 0);
        }

        // A fresh service pages through plan 0, column 0 of the plans.
        function test_paging_data() {
            return [
                { tag: "previous", call: function(m) { m.preTopic(); }, shown: ["p-1"] },
                { tag: "next at the end", call: function(m) { m.nextTopic(); }, shown: [] },
                { tag: "jump to the first", call: function(m) { m.jumpPage(0); }, shown: ["p-1"] },
                { tag: "jump beyond", call: function(m) { m.jumpPage(5); }, shown: [] },
                { tag: "jump to no number", call: function(m) { m.jumpPage("x"); }, shown: [] }
            ];
        }

        function test_paging(row) {
            var examples = spy("sigTypicalExamples");
            menu.resetAllCourseware();
            row.call(menu);
            compare(examples.signalArguments.map(function(a) { return a[0].id; }), row.shown);
        }

        function test_saveAnswer_data() {
            return [
                { tag: "saved", reply: "{\"result\":\"SUCCESS\"}", ok: true, child: "q-c1-a", sentChild: "q-c1-a" },
                { tag: "refused", reply: "{\"result\":\"fail\"}", ok: false, child: "q-s1", sentChild: undefined }
            ];
        }

        function test_saveAnswer(row) {
            fixture.setJson(savePath, row.reply);
            var back = spy("sigUploadStudentAnswerBackDatas");
            var owner = { planId: "501", columnId: "52", questionId: "q-s1" };
            menu.savaStudentAnswerToserver(12, "3", owner, 1, "http://files/a.png,", row.child);
            var sent = fixture.requests(savePath);
            compare(sent.length, 1);
            compare(sent[0].params.studentAnswer, "3");
            compare(sent[0].params.useTime, "12");
            compare(sent[0].params.isFinish, "1");
            compare(sent[0].params.photos, "http://files/a.png,");
            compare(sent[0].params.allImages, "http://files/a.png,");
            compare(sent[0].params.childQuestionId, row.sentChild);
            compare(back.count, 1);
            compare(back.signalArguments[0][0], row.ok);
            compare(back.signalArguments[0][1].questionId, "q-s1");
            compare(back.signalArguments[0][2], 1);
        }

        function test_uiIndexMarksOnly() {
            var examples = spy("sigTypicalExamples");
            load();
            menu.updateUiIndexview(52, "");
            compare(selected(), [false, true, false]);
            compare(menu.currenItemType, 1);
            compare(examples.count, 0);
            compare(fixture.count(listPath), 0, "nothing is fetched");
        }

        function test_clicks_data() {
            return [
                { tag: "without the board right", right: false, panel: false, clicks: [1], popups: ["noselectpower"],
                  explained: [], selected: [false, false, false] },
                { tag: "while answering", right: true, panel: true, clicks: [1], popups: [], explained: [],
                  selected: [false, false, false] },
                { tag: "with the right", right: true, panel: false, clicks: [2], popups: [], explained: [53],
                  selected: [false, false, true] },
                { tag: "the selected entry again", right: true, panel: false, clicks: [2, 2], popups: [], explained: [53],
                  selected: [false, false, true] }
            ];
        }

        function test_clicks(row) {
            var explained = spy("sigExplainMode");
            var names = spy("sigShowItemNamesInMainView");
            load();
            menu.teacherEmpowerment = row.right;
            menu.answerPanelVisible = row.panel;
            for (var i = 0; i < row.clicks.length; ++i)
                menu.clickEntry(row.clicks[i]);
            compare(menu.popupHost.keys, row.popups);
            compare(explained.signalArguments.map(function(a) { return a[0]; }), row.explained);
            compare(names.count, row.explained.length);
            compare(selected(), row.selected);
            if (row.explained.length) {
                compare(explained.signalArguments[0][2], 501);
                compare(explained.signalArguments[0][4], 2);
                compare(menu.currenItemType, 2);
                compare(menu.columnId, 53);
                compare(menu.currentSeletIndex, 2);
            }
        }

        function test_mouseClickOnEntry() {
            var explained = spy("sigExplainMode");
            load();
            menu.teacherEmpowerment = true;
            menu.visible = true;
            waitForRendering(menu);
            mouseClick(menu, menu.entryWidth * 1.5, menu.height / 2);
            compare(explained.count, 1);
            compare(explained.signalArguments[0][1], "Examples");
        }
    }
}
