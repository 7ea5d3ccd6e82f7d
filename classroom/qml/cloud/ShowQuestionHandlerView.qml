import QtQuick 2.15
import "../Configuration.js" as Cfg
import "CloudLogic.js" as Logic

// Shows a text page or a question of types 1 to 5 with the view of its type,
// counts the answering time and hands the student's answer on.
Item {
    id: host

    property real widthRate: 1.0
    property real heightRate: 1.0

    property var questionItemsData: []
    property var answerModel: []
    property var knowledgesModels: []
    property bool isScroll: true
    property int currentBeShowedType: -1
    // 1 answering, 2 preview
    property int curreBeShowedModel: -1
    property int useTimes: 0
    property var currentQuestionOwnerData: ({})
    property string imageAnswer: ""
    // the answer panel, told which question is on display
    property var answerPanel: null
    property alias tickInterval: answerTimer.interval
    // The question views make their insides when first shown.
    property bool viewsMadeOnShow: false

    readonly property alias singleChoiceView: singleChoice
    readonly property alias multipleChoiceView: multipleChoice
    readonly property alias judgmentView: judgment
    readonly property alias fillBlankView: fillBlank
    readonly property alias shortAnswerView: shortAnswer
    readonly property alias textPage: textPageArea
    readonly property alias textPageText: textPage
    readonly property alias answerTimer: answerTimer

    signal isDoRights(bool isRight)
    signal resetAddAnswerViewShowModel(int qtype)
    signal sigSaveStudentAnswer(int useTime, string studentSelectAnswer, var ownerData, int isFinished,
                                string imageAnswers, string childQId, var orderNumber)
    signal sigCurrentOrderNumber(var orderNumber)

    function viewOfType(type) {
        switch (type) {
        case Logic.SingleChoice: return singleChoice;
        case Logic.MultipleChoice: return multipleChoice;
        case Logic.Judgment: return judgment;
        case Logic.FillBlank: return fillBlank;
        case Logic.ShortAnswer: return shortAnswer;
        }
        return null;
    }

    function startAnswering() {
        if (currentBeShowedType >= 0)
            resetAddAnswerViewShowModel(currentBeShowedType);
        useTimes = 0;
        answerTimer.restart();
    }

    onCurreBeShowedModelChanged: {
        if (curreBeShowedModel === 1)
            startAnswering();
    }

    onCurrentBeShowedTypeChanged: {
        if (curreBeShowedModel === 1)
            resetAddAnswerViewShowModel(currentBeShowedType);
    }

    function hideAll() {
        textPageArea.visible = false;
        singleChoice.visible = false;
        multipleChoice.visible = false;
        judgment.visible = false;
        fillBlank.visible = false;
        shortAnswer.visible = false;
    }

    function setCurrentBeShowedView(showData, type) {
        var record = Logic.obj(showData);
        type = Logic.toInt(type, -1);
        currentBeShowedType = type;
        if (curreBeShowedModel === 1)
            startAnswering();
        hideAll();

        if (type === Logic.TextPage) {
            textPage.text = Logic.text(record.content);
            textPageArea.visible = true;
            return;
        }
        var view = viewOfType(type);
        if (view === null)
            return;
        if (answerPanel)
            answerPanel.currentBeShowedQId = Logic.text(record.id);

        view.knowledgesModels = Logic.arr(knowledgesModels);
        view.answerModel = Logic.arr(answerModel);
        if (type <= Logic.Judgment) {
            view.questionItemsModel = Logic.arr(questionItemsData);
            view.updateMainView(record, curreBeShowedModel);
            view.visible = true;
            view.enabled = curreBeShowedModel === 1;
        } else {
            view.questionItemsModel = Logic.arr(questionItemsData);
            view.isScroll = isScroll;
            view.dataModel = record;
            view.currentViewModel = curreBeShowedModel;
            view.enabled = true;
            view.isEnable = curreBeShowedModel !== 1;
            view.visible = true;
        }
    }

    function answerSubmit() {
        var view = viewOfType(currentBeShowedType);
        if (view !== null)
            view.answerSubmit();
    }

    function showAnswerDetail() {
        if (currentBeShowedType >= Logic.SingleChoice && currentBeShowedType <= Logic.Judgment)
            viewOfType(currentBeShowedType).showAnswerDetail();
    }

    function hideView() {
        hideAll();
        visible = false;
    }

    function stopTimer() {
        answerTimer.stop();
    }

    function onViewAnswer(studentSelectAnswer, questionId, orderNumber) {
        answerTimer.stop();
        sigSaveStudentAnswer(useTimes, studentSelectAnswer, currentQuestionOwnerData, 1, imageAnswer,
                             questionId, orderNumber);
    }

    Timer {
        id: answerTimer
        interval: 1000
        repeat: true
        onTriggered: host.useTimes += 1
    }

    Flickable {
        id: textPageArea
        anchors.fill: parent
        anchors.margins: 20 * host.widthRate
        visible: false
        contentWidth: width
        contentHeight: textPage.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Text {
            id: textPage
            width: textPageArea.width
            wrapMode: Text.Wrap
            textFormat: Text.RichText
            font.family: Cfg.font_family
            font.pixelSize: 18 * host.heightRate
            color: "#222222"
        }
    }

    SingleChoiceQuestionView {
        id: singleChoice
        anchors.fill: parent
        visible: false
        madeOnShow: host.viewsMadeOnShow
        widthRate: host.widthRate
        heightRate: host.heightRate
        onIsDoRight: host.isDoRights(isRight)
        onSaveStudentAnswer: host.onViewAnswer(studentSelectAnswer, questionId, orderNumber)
        onSigCurrentOrderNumber: host.sigCurrentOrderNumber(orderNumber)
    }

    MultipleChoiceQuestionsView {
        id: multipleChoice
        anchors.fill: parent
        visible: false
        madeOnShow: host.viewsMadeOnShow
        widthRate: host.widthRate
        heightRate: host.heightRate
        onIsDoRight: host.isDoRights(isRight)
        onSaveStudentAnswer: host.onViewAnswer(studentSelectAnswer, questionId, orderNumber)
        onSigCurrentOrderNumber: host.sigCurrentOrderNumber(orderNumber)
    }

    JudgmentQuestionView {
        id: judgment
        anchors.fill: parent
        visible: false
        madeOnShow: host.viewsMadeOnShow
        widthRate: host.widthRate
        heightRate: host.heightRate
        onIsDoRight: host.isDoRights(isRight)
        onSaveStudentAnswer: host.onViewAnswer(studentSelectAnswer, questionId, orderNumber)
        onSigCurrentOrderNumber: host.sigCurrentOrderNumber(orderNumber)
    }

    CloudFillBlankView {
        id: fillBlank
        anchors.fill: parent
        visible: false
        madeOnShow: host.viewsMadeOnShow
        widthRate: host.widthRate
        heightRate: host.heightRate
        onSaveStudentAnswer: host.onViewAnswer(studentSelectAnswer, questionId, orderNumber)
        onSigCurrentOrderNumber: host.sigCurrentOrderNumber(orderNumber)
    }

    CloudMultipleChoice {
        id: shortAnswer
        anchors.fill: parent
        visible: false
        madeOnShow: host.viewsMadeOnShow
        widthRate: host.widthRate
        heightRate: host.heightRate
        onSaveStudentAnswer: host.onViewAnswer(studentSelectAnswer, questionId, orderNumber)
        onSigCurrentOrderNumber: host.sigCurrentOrderNumber(orderNumber)
    }
}
