import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/tips"

// The two evaluation views, the waiting note, the leave confirmation and the
// problem picker; the satisfaction view also against the real lesson-end
// requests ("evaluation") and the platform stub ("fixture").
Item {
    id: root
    width: 1000
    height: 900

    Component { id: classicComponent; TipEvaluateWidgetItem { width: 300; height: 400; visible: false } }
    Component { id: satisfactionComponent; TipLessonEvaluationItem { width: 300; height: 480 } }
    Component { id: endLessonComponent; TipEndLessonView { width: 240; height: 224 } }
    Component { id: assessComponent; TipAssessView { width: 240; height: 154 } }
    Component { id: feedbackComponent; TipFeedbackView { } }
    Component { id: signalSpy; SignalSpy { } }

    readonly property var options: ({ data: [
        { id: 11, optionName: "讲得太快", satisfactoryType: 0, type: 1 },
        { id: 12, optionName: "不耐心", satisfactoryType: 0, type: 1 },
        { id: 21, optionName: "声音卡", satisfactoryType: 0, type: 2 },
        { id: 99, optionName: "dropped", satisfactoryType: 0, type: 3 },
        { id: 31, optionName: "很有趣", satisfactoryType: 1 },
        { id: 32, optionName: "学到了", satisfactoryType: 1, type: 2 }
    ] })

    TestCase {
        name: "Evaluation"
        when: windowShown

        function spy(target, name) {
            return createTemporaryObject(signalSpy, root, { target: target, signalName: name });
        }

        // Options sit in a Flow: let it place them before aiming at one.
        function click(item) {
            verify(item, "item");
            if (item.parent)
                waitForItemPolished(item.parent);
            mouseClick(item, item.width / 2, item.height / 2);
        }

        // --- classic view

        function test_classicTitlesAndLimits_data() {
            return [
                { tag: "defaults", config: [],
                  titles: ["授课内容是否合适", "教学态度是否合适", "课后作业是否布置"], max: 100 },
                { tag: "configured", config: [{ paramId: "a", paramTitle: "内容好吗" }, { paramId: "b", paramTitle: "态度好吗" },
                                              { paramId: "c", paramTitle: "作业有吗", paramValue: "2^12" }],
                  titles: ["内容好吗", "态度好吗", "作业有吗"], max: 12 },
                { tag: "one entry", config: [{ paramId: "knowledge", paramTitle: "学到了吗" }],
                  titles: ["学到了吗", "教学态度是否合适", "课后作业是否布置"], max: 100 },
                { tag: "bad bounds", config: [{}, {}, { paramValue: "x^y" }],
                  titles: ["授课内容是否合适", "教学态度是否合适", "课后作业是否布置"], max: 100 }
            ];
        }

        function test_classicTitlesAndLimits(row) {
            var view = createTemporaryObject(classicComponent, root, { lessonCommentConfigInfo: row.config });
            view.visible = true;
            for (var i = 0; i < 3; ++i)
                compare(findChild(view, "questionTitle" + i).text, row.titles[i]);
            compare(view.maxCommentLength, row.max);
            var comment = findChild(view, "comment");
            comment.forceActiveFocus();
            for (var k = 0; k < row.max + 5; ++k)
                keyClick(Qt.Key_A);
            compare(comment.length, row.max);
        }

        function test_classicCutKeepsTheCursor() {
            var view = createTemporaryObject(classicComponent, root,
                                             { lessonCommentConfigInfo: [{}, {}, { paramValue: "1^6" }] });
            view.visible = true;
            var comment = findChild(view, "comment");
            comment.text = "abcdef";
            comment.forceActiveFocus();
            comment.cursorPosition = 2;
            keyClick(Qt.Key_X);
            compare(comment.text, "abxcde");
            compare(comment.cursorPosition, 3);
        }

        function test_classicSubmit() {
            var view = createTemporaryObject(classicComponent, root, { studentName: "小明" });
            view.visible = true;
            compare(findChild(view, "title").text, "学生 小明 结束课程");
            var sent = spy(view, "sigEvaluateContents");
            var submit = findChild(view, "submit");
            verify(findChild(view, "commentHint").visible);
            click(findChild(view, "answer0_1"));
            click(findChild(view, "answer1_2"));
            verify(!submit.enabled);
            click(submit);
            compare(sent.count, 0);
            click(findChild(view, "answer2_1"));
            verify(submit.enabled);
            findChild(view, "comment").text = "好 & 快";
            verify(!findChild(view, "commentHint").visible);
            click(submit);
            compare(sent.count, 1);
            compare(sent.signalArguments[0][0], 1);
            compare(sent.signalArguments[0][1], 2);
            compare(sent.signalArguments[0][2], 1);
            compare(sent.signalArguments[0][3], "好 & 快");
            // Cleared for the next time.
            compare(view.contentValue + view.attitudeValue + view.homeworkValue, 0);
            compare(view.commentText, "");
            verify(!submit.enabled);
        }

        function test_classicClose() {
            var view = createTemporaryObject(classicComponent, root);
            view.visible = true;
            var closes = spy(view, "closeTheWidget");
            click(findChild(view, "answer0_1"));
            findChild(view, "comment").text = "x";
            click(findChild(view, "closeMark"));
            compare(closes.count, 1);
            compare(view.contentValue, 0);
            compare(view.commentText, "");
        }

        // --- satisfaction view

        function test_optionsSorted() {
            var view = createTemporaryObject(satisfactionComponent, root);
            view.resetAllReasonModel(root.options);
            compare(view.optionCount("teacher"), 2);
            compare(view.optionCount("classroom"), 1);
            compare(view.optionCount("satisfied"), 2);
            // Reset, not appended twice.
            view.resetAllReasonModel(root.options);
            compare(view.optionCount("teacher"), 2);
        }

        function test_satisfiedPageSubmit() {
            var view = createTemporaryObject(satisfactionComponent, root);
            view.resetAllReasonModel(root.options);
            var saved = spy(view, "sigSaveStuEvaluation");
            verify(findChild(view, "submit").enabled);
            click(findChild(view, "option_31"));
            click(findChild(view, "option_32"));
            click(findChild(view, "option_31"));
            click(findChild(view, "option_31"));
            click(findChild(view, "submit"));
            compare(saved.count, 1);
            compare(saved.signalArguments[0][0], 1);
            compare(saved.signalArguments[0][1], "31,32");
            compare(saved.signalArguments[0][2], "");
        }

        function test_unsatisfiedPage() {
            var view = createTemporaryObject(satisfactionComponent, root);
            view.resetAllReasonModel(root.options);
            var saved = spy(view, "sigSaveStuEvaluation");
            click(findChild(view, "tab2"));
            compare(view.status, 2);
            var submit = findChild(view, "submit");
            verify(!submit.enabled);
            var edit = findChild(view, "reasonEdit");
            verify(findChild(view, "reasonHint").visible);
            edit.forceActiveFocus();
            verify(!findChild(view, "reasonHint").visible);
            keyClick(Qt.Key_Q);
            verify(submit.enabled);
            keyClick(Qt.Key_Backspace);
            verify(!submit.enabled);
            click(findChild(view, "option_21"));
            verify(submit.enabled);
            click(findChild(view, "option_12"));
            edit.text = "其他";
            click(submit);
            compare(saved.count, 1);
            compare(saved.signalArguments[0][0], 0);
            // Teacher reasons first, then classroom reasons.
            compare(saved.signalArguments[0][1], "12,21");
            compare(saved.signalArguments[0][2], "其他");
            compare(view.otherReason, "");
        }

        function test_reasonCutAtTwoHundred() {
            var view = createTemporaryObject(satisfactionComponent, root);
            view.status = 2;
            var edit = findChild(view, "reasonEdit");
            var frame = findChild(view, "reasonFrame");
            edit.text = new Array(200).join("好");
            compare(edit.length, 199);
            compare(frame.border.color, "#d3d8dc");
            edit.text = new Array(230).join("好");
            compare(edit.length, 200);
            compare(frame.border.color, "#ec3c3c");
        }

        function test_groupsOnlyWithOptions() {
            var view = createTemporaryObject(satisfactionComponent, root);
            view.resetAllReasonModel({ data: [{ id: 21, optionName: "声音卡", satisfactoryType: 0, type: 2 }] });
            view.status = 2;
            verify(!findChild(view, "teacherReasons").visible);
            verify(findChild(view, "classroomReasons").visible);
        }

        function test_closeAsksFirst() {
            var view = createTemporaryObject(satisfactionComponent, root);
            var closes = spy(view, "closeTheWidget");
            view.status = 2;
            findChild(view, "reasonEdit").text = "abc";
            click(findChild(view, "closeMark"));
            verify(view.confirming);
            compare(view.otherReason, "");
            click(findChild(view, "confirmCancel"));
            verify(!view.confirming);
            compare(closes.count, 0);
            click(findChild(view, "closeMark"));
            click(findChild(view, "confirmOk"));
            compare(closes.count, 1);
        }

        // The options and the save travel through the real requests.
        function test_optionsFromThePlatform() {
            var view = createTemporaryObject(satisfactionComponent, root);
            var got = spy(evaluation, "sigGetUnsatisfactoryOptions");
            evaluation.sigGetUnsatisfactoryOptions.connect(view.resetAllReasonModel);
            fixture.setReply("/reduceLesson/getUnsatisfactoryOptions", JSON.stringify(root.options));
            evaluation.getUnsatisfactoryOptions();
            tryCompare(got, "count", 1, 3000);
            evaluation.sigGetUnsatisfactoryOptions.disconnect(view.resetAllReasonModel);
            compare(view.optionCount("teacher"), 2);
            compare(view.optionCount("satisfied"), 2);
        }

        function test_replyThatIsNoJsonLeavesTheViewUsable() {
            var view = createTemporaryObject(satisfactionComponent, root);
            var got = spy(evaluation, "sigGetUnsatisfactoryOptions");
            evaluation.sigGetUnsatisfactoryOptions.connect(view.resetAllReasonModel);
            fixture.setReply("/reduceLesson/getUnsatisfactoryOptions", "<html>502 Bad Gateway</html>");
            evaluation.getUnsatisfactoryOptions();
            tryCompare(got, "count", 1, 3000);
            evaluation.sigGetUnsatisfactoryOptions.disconnect(view.resetAllReasonModel);
            compare(view.optionCount("teacher") + view.optionCount("classroom") + view.optionCount("satisfied"), 0);

            // Still usable: a save that the platform refuses keeps the student here.
            fixture.clearRequests();
            fixture.setReply("/reduceLesson/saveStuEvaluation", "not json either");
            view.sigSaveStuEvaluation.connect(evaluation.setSaveStuEvaluationContents);
            click(findChild(view, "tab2"));
            findChild(view, "reasonEdit").text = "老师 & 同学";
            click(findChild(view, "submit"));
            view.sigSaveStuEvaluation.disconnect(evaluation.setSaveStuEvaluationContents);
            compare(fixture.count("/reduceLesson/saveStuEvaluation"), 1);
            var params = fixture.lastParams("/reduceLesson/saveStuEvaluation");
            compare(params.otherReason, "老师 & 同学");
            compare(params.stuSatisfiedFlag, "0");
            compare(params.optionId, "");
            verify(params.signValid);
            verify(view.visible);
            findChild(view, "reasonEdit").text = "again";
            verify(findChild(view, "submit").enabled);
        }

        function test_saveThatNeverAnswersIsBounded() {
            var view = createTemporaryObject(satisfactionComponent, root);
            fixture.setNeverAnswer("/reduceLesson/saveStuEvaluation");
            view.sigSaveStuEvaluation.connect(evaluation.setSaveStuEvaluationContents);
            var started = Date.now();
            click(findChild(view, "submit"));
            view.sigSaveStuEvaluation.disconnect(evaluation.setSaveStuEvaluationContents);
            verify(Date.now() - started < 3000);
            verify(findChild(view, "submit").enabled);
        }

        function test_badOptionsData() {
            var view = createTemporaryObject(satisfactionComponent, root);
            view.resetAllReasonModel({});
            view.resetAllReasonModel({ data: [null, { id: 5 }, { satisfactoryType: 0, type: 1 }] });
            compare(view.optionCount("satisfied"), 1);
            compare(view.optionCount("teacher"), 1);
            compare(qmlWarnings.length, 0, qmlWarnings.join("\n"));
        }

        // --- the small ones

        function test_endLessonNote() {
            var note = createTemporaryObject(endLessonComponent, root);
            var hides = spy(note, "hideItem");
            click(findChild(note, "closeMark"));
            compare(hides.count, 1);
        }

        function test_assess() {
            var view = createTemporaryObject(assessComponent, root);
            var oks = spy(view, "sigOk");
            var refusals = spy(view, "sigRefuse");
            click(findChild(view, "refuse"));
            click(findChild(view, "ok"));
            compare(refusals.count, 1);
            compare(oks.count, 1);
        }

        function test_feedbackPicker() {
            var picker = createTemporaryObject(feedbackComponent, root);
            picker.visible = true;
            compare(picker.feedbackTexts.length, 10);
            compare(picker.feedbackTexts[0], "耳机有杂音");
            compare(picker.feedbackTexts[9], "请课后与我联系");
            var picked = spy(picker, "sigFeedbackInfo");
            click(findChild(picker, "feedback5"));
            compare(picked.count, 1);
            compare(picked.signalArguments[0][0], "严重卡顿");
            verify(!picker.visible);
            compare(qmlWarnings.length, 0, qmlWarnings.join("\n"));
        }
    }
}
