import QtQuick 2.15
import "CloudLogic.js" as Logic

// All cloud-class views of the classroom and the routing between them. The
// window places this over the board, hands in the board item and the popup
// layer, calls the functions below from the board's cloud-class signals and
// follows sigBoardVisible / sigBottomToolbarVisible.
Item {
    id: cloud

    property real widthRate: 1.0
    property real heightRate: 1.0

    // true while the student holds the board right
    property bool teacherEmpowerment: false
    property bool fullScreenType: false
    // the board item (tells the teacher) and the popup layer ("noselectpower", ...)
    property var trailBoard: null
    property var popupHost: null
    // The question views, the image viewer and tip and the handwriting board
    // are made when first shown: most lessons show few of them.
    property bool viewsMadeOnShow: false

    // the shown question's number, read by the answer panel's uploads
    property var currentOrderNumber: ""
    // "— name —" of the chosen column, for the title strip above the board
    property string menuTitle: ""
    property alias lessonCommentConfigInfo: menu.lessonCommentConfigInfo
    readonly property bool questionViewShowing: questionHost.visible || composite.visible

    readonly property alias cloudMenu: menu
    readonly property alias questionHost: questionHost
    readonly property alias compositeView: composite
    readonly property alias answerPanel: answerPanel
    readonly property alias knowledgesView: knowledges
    readonly property alias correctionView: correction
    readonly property alias correctionBar: correctionBar
    readonly property alias exercisePager: pager
    readonly property alias cloudTip: tip
    readonly property alias pictureView: pictureView
    readonly property alias deleteImageTip: deleteTip

    signal sigBoardVisible(bool visible)
    signal sigBottomToolbarVisible(bool visible)

    Component.onCompleted: menu.getLessonCommentConfigInfo()

    function ownerValues() {
        return [Logic.text(menu.planId), Logic.text(menu.columnId), knowledges.currentQuestionId,
                knowledges.currentChildQuestionId];
    }

    function tellOpenAnswerParse(isOpen) {
        if (!trailBoard)
            return;
        var v = ownerValues();
        trailBoard.sendOpenAnswerParse(v[0], v[1], v[2], v[3], isOpen);
    }

    function tellOpenCorrect(isOpen) {
        if (!trailBoard)
            return;
        var v = ownerValues();
        trailBoard.sendOpenCorrect(v[0], v[1], v[2], v[3], isOpen);
    }

    function setAnalysisQuestion(question) {
        var record = Logic.obj(question);
        knowledges.dataModel = record;
        knowledges.childQuestionInfoModel = Logic.arr(record.childQuestionInfo);
    }

    function showQuestion(question) {
        var record = Logic.obj(question);
        correction.resetModifyView(record);
        setAnalysisQuestion(record);
        var type = Logic.questionType(record);
        if (type === Logic.Composite) {
            questionHost.visible = false;
            composite.visible = true;
            composite.dataModel = record;
            return;
        }
        composite.visible = false;
        questionHost.knowledgesModels = Logic.arr(record.knowledges);
        questionHost.answerModel = Logic.arr(record.answer);
        questionHost.questionItemsData = Logic.arr(record.questionItems);
        questionHost.visible = true;
        questionHost.setCurrentBeShowedView(record, type);
    }

    // ---- the board's cloud-class signals ----

    function showNewCourseware(coursewareData) {
        var data = Logic.obj(coursewareData);
        sigBoardVisible(false);
        menu.planId = data.planId;
        menu.planName = Logic.text(data.planName);
        menu.dataModels = Logic.arr(data.columns);
        menu.visible = menu.getModelCount() > 1;
        answerPanel.hideTcheckAndAswDetail();
        answerPanel.visible = false;
    }

    function showNewCoursewareItem(coursewareItemData) {
        sigBoardVisible(false);
        menu.visible = true;
        menu.updateSelectedIndexByteacher(coursewareItemData);
        answerPanel.visible = false;
        sigBottomToolbarVisible(true);
    }

    function starAnswerQuestion(questionData) {
        sigBoardVisible(false);
        tip.setStartAnswerQuestion();
        menu.getTeacherSendQuestionData(questionData, 1);
    }

    // Only an answer in progress can be stopped: a hidden panel has nothing to send.
    function stopAnswerQuestion(questionData) {
        if (answerPanel.visible)
            answerPanel.stopAnswerByOrder();
    }

    function openAnswerParsing(questionData) {
        knowledges.currentChildQuestionId = Logic.text(Logic.obj(questionData).childQuestionId);
        menu.getTeacherSendQuestionData(questionData, 2);
    }

    function closeAnswerParsing(questionData) {
        knowledges.bCloseCommandIsFromTeacher = true;
        knowledges.close();
    }

    function openCorrect(questionData, isVisible) {
        menu.getTeacherSendQuestionData(questionData, 3);
        correction.isVisbles = isVisible;
        if (isVisible)
            correction.open();
    }

    function correct(questionData) {
        correction.resetModifyView(questionData);
    }

    function closeCorrect(questionData) {
        correction.close();
    }

    function autoPicture(questionData) {
        tip.setStartDetailQuestion();
        answerPanel.showTcheckAndAswDetail();
        menu.resetAllCourseware();
    }

    function updateCloudModifyPageView(questionData) {
        correctionBar.resetAllItemView();
        correction.resetModifyView(questionData);
        setAnalysisQuestion(questionData);
    }

    function hideQuestionView(hideColumnMenu) {
        questionHost.hideView();
        composite.visible = false;
        answerPanel.visible = false;
        correctionBar.shown = false;
        sigBoardVisible(true);
        menu.visible = !hideColumnMenu && menu.getModelCount() > 1;
    }

    function updateCloumMenuIndex(columnId) {
        menu.updateUiIndexview(columnId, "");
    }

    function getLessonListFail() {
        if (popupHost)
            popupHost.setPopupWidget("getLessonListFail");
    }

    // ---- the views ----

    CloudRoomMeun {
        id: menu
        z: 2
        visible: false
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        widthRate: cloud.widthRate
        heightRate: cloud.heightRate
        teacherEmpowerment: cloud.teacherEmpowerment
        answerPanelVisible: answerPanel.visible
        popupHost: cloud.popupHost

        onSigLearningTargets: {
            composite.visible = false;
            questionHost.curreBeShowedModel = 2;
            questionHost.visible = true;
            questionHost.setCurrentBeShowedView(dataObjecte, Logic.TextPage);
        }
        onSigTypicalExamples: cloud.previewQuestion(dataObjecte, false)
        onSigClassroomPractices: cloud.previewQuestion(dataObjecte, true)
        onSigTeacherSendQuestionDatas: {
            cloud.sigBoardVisible(false);
            pager.visible = false;
            cloud.sigBottomToolbarVisible(false);
            composite.visible = false;
            var record = Logic.obj(questionData);
            if (Logic.questionType(record) < Logic.Composite) {
                questionHost.currentQuestionOwnerData = findDatas;
                questionHost.curreBeShowedModel = 1;
            } else {
                composite.ownerDatas = findDatas;
                composite.currentShowQuestionType = Logic.Composite;
                composite.currentShowView = 1;
            }
            cloud.showQuestion(record);
            answerPanel.visible = true;
            answerPanel.showFnishedWorkButton();
        }
        onSigUploadStudentAnswerBackDatas: {
            // the teacher learns of a finished question whether the upload worked or not
            if (isFinished === 1 && cloud.trailBoard)
                cloud.trailBoard.sendStudentAnswerToTeacher(findData);
        }
        onSigShowPages: {
            pager.currentPage = currentPages;
            pager.totalPage = totalPages;
            pager.isVisiblePage = true;
        }
        onSigShowAnswerAnalyseViews: {
            cloud.setAnalysisQuestion(questionDatas);
            knowledges.open();
        }
        onSigShowCorrectViews: {
            correction.dataModel = questionDatas;
            if (correction.isVisbles)
                correction.open();
        }
        onSigExplainMode: {
            if (cloud.trailBoard)
                cloud.trailBoard.selectedMenuCommand(1, Logic.toInt(planId, 0), Logic.toInt(itemId, 0));
        }
        onSigShowItemNamesInMainView: cloud.menuTitle = "— " + itemName + " —"
    }

    function previewQuestion(question, classroomPractice) {
        composite.visible = false;
        composite.currentShowView = 2;
        questionHost.curreBeShowedModel = 2;
        showQuestion(question);
        answerPanel.visible = false;
        if (classroomPractice)
            sigBoardVisible(false);
    }

    Item {
        id: questionArea
        anchors.top: menu.bottom
        anchors.topMargin: 10 * cloud.heightRate
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: answerPanel.visible ? answerPanel.top : parent.bottom

        ShowQuestionHandlerView {
            id: questionHost
            anchors.fill: parent
            visible: false
            widthRate: cloud.widthRate
            heightRate: cloud.heightRate
            answerPanel: answerPanel
            viewsMadeOnShow: cloud.viewsMadeOnShow
            onVisibleChanged: if (visible) cloud.sigBoardVisible(false)
            onIsDoRights: answerPanel.resetBottomOperationView(isRight)
            onResetAddAnswerViewShowModel: answerPanel.currentBeShowedModel = qtype <= Logic.Judgment ? 1 : 2
            onSigSaveStudentAnswer: menu.savaStudentAnswerToserver(useTime, studentSelectAnswer, ownerData,
                                                                   isFinished, imageAnswers, childQId)
            onSigCurrentOrderNumber: cloud.currentOrderNumber = orderNumber
        }

        CloudCompositeTopicView {
            id: composite
            anchors.fill: parent
            visible: false
            widthRate: cloud.widthRate
            heightRate: cloud.heightRate
            answerPanel: answerPanel
            cloudMenu: menu
            viewsMadeOnShow: cloud.viewsMadeOnShow
            onSigIsMultipleTopic: {
                answerPanel.visible = true;
                answerPanel.showNextProButton();
            }
            onSigShowFinishedButton: answerPanel.showFnishedWorkButton()
            onSigJumpTopic: cloud.stepColumn(jump)
            onSigCurrentOrderNumber: cloud.currentOrderNumber = orderNumber
        }
    }

    function stepColumn(jump) {
        if (jump === "pre") {
            menu.preTopic();
            pager.prePage();
        } else if (jump === "next") {
            menu.nextTopic();
            pager.nextPage();
        }
    }

    AddAnswerView {
        id: answerPanel
        visible: false
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10 * cloud.widthRate
        height: implicitHeight
        widthRate: cloud.widthRate
        heightRate: cloud.heightRate
        currentOrderNumber: cloud.currentOrderNumber
        writingAreaTarget: questionArea
        boardMadeOnOpen: cloud.viewsMadeOnShow

        onSigFinishedWork: {
            if (composite.visible) {
                composite.answerSubmit(imageUrlString);
            } else {
                questionHost.imageAnswer = imageUrlString;
                questionHost.answerSubmit();
            }
        }
        onSigShowAnswerDetail: {
            if (questionHost.curreBeShowedModel === 1)
                questionHost.showAnswerDetail();
            else
                knowledges.open();
        }
        onSigPage: if (composite.visible) composite.updateTopicBody(status)
        onSigShowAddAnswerPhoto: {
            pictureView.imageUrl = imageFileUrl;
            pictureView.visible = true;
        }
        onSigDeleteImageTip: deleteTip.visible = true
    }

    CloudModifyPageView {
        id: correctionBar
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10 * cloud.widthRate
        widthRate: cloud.widthRate
        heightRate: cloud.heightRate
        currentType: menu.currenItemType
        teacherEmpowerment: cloud.teacherEmpowerment
        fullScreenType: cloud.fullScreenType
        correctionPanelVisible: correction.visible
        popupHost: cloud.popupHost
        onSigModify: {
            correction.open();
            cloud.tellOpenCorrect(true);
        }
        onSigAnswer: {
            knowledges.open();
            cloud.tellOpenAnswerParse(true);
        }
    }

    // In the student classroom the pager stays hidden; its state still follows the menu.
    CloudExercisePageView {
        id: pager
        visible: false
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        widthRate: cloud.widthRate
        heightRate: cloud.heightRate
        onSigPage: {
            if (composite.visible)
                composite.updateTopicBody(status);
            else
                cloud.stepColumn(status);
        }
        onSigJumpPage: menu.jumpPage(pages)
    }

    KnowledgesView {
        id: knowledges
        x: cloud.width - width
        widthRate: cloud.widthRate
        heightRate: cloud.heightRate
        teacherEmpowerment: cloud.teacherEmpowerment
        planId: menu.planId
        columnId: menu.columnId
        trailBoard: cloud.trailBoard
        popupHost: cloud.popupHost
        madeOnOpen: cloud.viewsMadeOnShow
        onOpened: bCloseCommandIsFromTeacher = false
        onClosed: {
            if (!bCloseCommandIsFromTeacher)
                cloud.tellOpenAnswerParse(false);
            bCloseCommandIsFromTeacher = false;
        }
    }

    CloudModifyHomeworkView {
        id: correction
        widthRate: cloud.widthRate
        heightRate: cloud.heightRate
        teacherEmpowerment: cloud.teacherEmpowerment
        onClosed: cloud.tellOpenCorrect(false)
    }

    CloudTipView {
        id: tip
        z: 5
        anchors.centerIn: parent
        widthRate: cloud.widthRate
        heightRate: cloud.heightRate
    }

    CloudPictureScrollView {
        id: pictureView
        z: 6
        anchors.fill: parent
        visible: false
        madeOnShow: cloud.viewsMadeOnShow
        onClicked: visible = false
    }

    CloudDeleteImageTip {
        id: deleteTip
        z: 6
        visible: false
        madeOnShow: cloud.viewsMadeOnShow
        anchors.centerIn: parent
        widthRate: cloud.widthRate
        heightRate: cloud.heightRate
        onSigDeleteImage: {
            answerPanel.deleteImage();
            visible = false;
        }
        onSigNotDeleteImage: visible = false
    }
}
