import QtQuick 2.15
import QtQml 2.15
import "CloudLogic.js" as Logic

// The lesson-plan question on the board's current page, looked up in the
// lesson-plan adapter's stores when the board turns to it and drawn by the
// classroom's question views in browse mode; a learning target shows as a
// text page and a composite question part by part.
Rectangle {
    id: preview
    objectName: "questionPreview"
    property var cloudClass: null
    property var board: null
    property var question: ({})
    property var parts: []
    property int partIndex: 0
    property bool browseStatus: false
    // The plan and column of the question shown, and the lesson of an answer.
    property string planId: ""
    property string columnId: ""
    property var lessonId: 0
    // The question views, made when the first question shows.
    readonly property var questionHost: hostLoader.item
    readonly property alias correctionBar: correctionBar
    readonly property alias exerciseTip: exerciseTip
    // A student's answer is fetched this long after it arrived, once the
    // platform holds it.
    property alias answerDelayMs: answerDelay.interval

    signal sigQuestionFailed()
    signal sigCorrected()

    visible: false
    color: "#ffffff"

    // The board's current question changed: a page of a column with a
    // question asks the adapter for it, any other page hides the view.
    function onQuestionChanged(planId, columnId, questionId) {
        if (!cloudClass || Logic.text(questionId) === "" || (Logic.text(planId) === "" && Logic.text(columnId) === "")) {
            hideView();
            return;
        }
        preview.planId = Logic.text(planId);
        preview.columnId = Logic.text(columnId);
        cloudClass.filterQuestionInfo(Logic.text(planId), Logic.text(columnId), Logic.text(questionId));
    }

    // The classroom's question views, made (and their types compiled) at
    // the first question shown.
    function host() {
        if (!hostLoader.item)
            hostLoader.setSource("ShowQuestionHandlerView.qml", { "visible": false });
        return hostLoader.item;
    }

    function showTextPage(record) {
        var questionHost = host();
        parts = [];
        question = Logic.obj(record);
        questionHost.curreBeShowedModel = 2;
        questionHost.visible = true;
        questionHost.setCurrentBeShowedView(question, Logic.TextPage);
        visible = true;
    }

    function showRecord(record) {
        var questionHost = host();
        var r = Logic.obj(record);
        questionHost.knowledgesModels = Logic.arr(r.knowledges);
        questionHost.answerModel = Logic.arr(r.answer);
        questionHost.questionItemsData = Logic.arr(r.questionItems);
        questionHost.curreBeShowedModel = 2;
        questionHost.visible = true;
        questionHost.setCurrentBeShowedView(r, Logic.questionType(r));
    }

    function showQuestion(record, browse) {
        question = Logic.obj(record);
        browseStatus = browse === true;
        if (Logic.questionType(question) === Logic.Composite) {
            parts = Logic.arr(question.childQuestionInfo);
            partIndex = 0;
            if (parts.length === 0) {
                hideView();
                return;
            }
            showRecord(parts[0]);
        } else {
            parts = [];
            showRecord(question);
        }
        resetCorrection();
        visible = true;
        console.log("QuestionPreview: question " + Logic.text(question.id) + (browseStatus ? " answered" : ""));
    }

    // An answered question is corrected as a whole or part by part.
    function resetCorrection() {
        var part = parts.length > 0 ? Logic.obj(parts[partIndex]) : question;
        correctionBar.reset(planId, columnId, Logic.text(question.id), parts.length > 0 ? Logic.text(part.id) : "",
                            part.score);
    }

    // The teacher sets the question shown as an exercise; the first time on
    // this machine the exercise tip shows.
    function startExercise() {
        if (!board || Logic.text(question.id) === "")
            return;
        board.startExercise(Logic.text(question.id), Number(planId) || 0, Number(columnId) || 0);
        if (cloudClass && cloudClass.getIsOneQuestion())
            exerciseTip.setStartAnswerQuestion();
    }

    function stepPart(step) {
        if (parts.length === 0)
            return;
        partIndex = Math.max(0, Math.min(parts.length - 1, partIndex + step));
        showRecord(parts[partIndex]);
        resetCorrection();
    }

    function hideView() {
        if (hostLoader.item)
            hostLoader.item.hideView();
        parts = [];
        visible = false;
    }

    Connections {
        target: preview.board
        ignoreUnknownSignals: true
        function onSigCurrentQuestionId(planId, columnId, questionId, offsetY, questionBtnStatus) {
            preview.onQuestionChanged(planId, columnId, questionId);
        }
        // A student answered: the question with the answer, in browse mode, a little later.
        function onSigAnalysisQuestionAnswer(lessonId, questionId, planId, columnId) {
            answerDelay.pending = [lessonId, planId, columnId, questionId];
            preview.lessonId = lessonId;
            preview.planId = Logic.text(planId);
            preview.columnId = Logic.text(columnId);
            answerDelay.restart();
        }
        // A page drawn that holds no question (a blank, courseware or picture page).
        function onSigSendUrl(urls, width, height, isLongImg, questionId) {
            var id = Logic.text(questionId);
            if (id === "" || id.charAt(0) === "-")
                preview.hideView();
        }
    }

    Connections {
        target: preview.cloudClass
        ignoreUnknownSignals: true
        function onSigQuestionInfo(dataObjecte, answerArray, photosArray, browseStatus) {
            preview.showQuestion(dataObjecte, browseStatus);
        }
        function onSigLearningTarget(dataObjecte) { preview.showTextPage(dataObjecte); }
        function onSigGetQuestionFail() { preview.sigQuestionFailed(); }
    }

    Timer {
        id: answerDelay
        property var pending: []
        interval: 5000
        onTriggered: {
            if (preview.cloudClass && pending.length === 4)
                preview.cloudClass.findQuestionDetailById(pending[0], Number(pending[1]) || 0, Number(pending[2]) || 0,
                                                          Logic.text(pending[3]));
        }
    }

    MouseArea { anchors.fill: parent }

    Loader {
        id: hostLoader
        anchors { fill: parent; margins: 12; bottomMargin: 12 + (partBar.visible ? 36 : 0) + (correctionBar.visible ? 52 : 0) }
    }
    Binding {
        target: hostLoader.item
        when: hostLoader.item !== null
        restoreMode: Binding.RestoreBindingOrValue
        property: "widthRate"
        value: preview.width / 1440 * 1.6
    }
    Binding {
        target: hostLoader.item
        when: hostLoader.item !== null
        restoreMode: Binding.RestoreBindingOrValue
        property: "heightRate"
        value: preview.height / 900 * 1.6
    }

    CorrectionBar {
        id: correctionBar
        visible: preview.browseStatus
        anchors { left: parent.left; right: parent.right; bottom: partBar.visible ? partBar.top : parent.bottom; margins: 10 }
        cloudClass: preview.cloudClass
        board: preview.board
        lessonId: preview.lessonId
        onSigCorrected: preview.sigCorrected()
    }

    // The parts of a composite question.
    Row {
        id: partBar
        objectName: "questionParts"
        visible: preview.parts.length > 1
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 10 }
        spacing: 16
        Text {
            objectName: "previousPart"
            text: "上一题"
            color: preview.partIndex > 0 ? "#ff5000" : "#bbbbbb"
            font.pixelSize: 14
            MouseArea { anchors.fill: parent; onClicked: preview.stepPart(-1) }
        }
        Text {
            objectName: "partNumber"
            text: (preview.partIndex + 1) + "/" + preview.parts.length
            color: "#333333"
            font.pixelSize: 14
        }
        Text {
            objectName: "nextPart"
            text: "下一题"
            color: preview.partIndex < preview.parts.length - 1 ? "#ff5000" : "#bbbbbb"
            font.pixelSize: 14
            MouseArea { anchors.fill: parent; onClicked: preview.stepPart(1) }
        }
    }

    Rectangle {
        objectName: "startExercise"
        visible: !preview.browseStatus && Logic.questionType(preview.question) >= Logic.SingleChoice
        anchors { left: parent.left; leftMargin: 12; bottom: parent.bottom; bottomMargin: 8 }
        width: 88
        height: 28
        radius: 14
        color: "#ff5000"
        Text { anchors.centerIn: parent; text: "开始练习"; color: "#ffffff"; font.pixelSize: 13 }
        MouseArea { anchors.fill: parent; onClicked: preview.startExercise() }
    }

    CloudTipView {
        id: exerciseTip
        objectName: "exerciseTip"
        anchors.centerIn: parent
        z: 3
    }

    Text {
        objectName: "questionClose"
        anchors { right: parent.right; rightMargin: 12; bottom: parent.bottom; bottomMargin: 6 }
        text: "×"
        font.pixelSize: 20
        color: "#666666"
        MouseArea { anchors.fill: parent; onClicked: preview.visible = false }
    }
}
