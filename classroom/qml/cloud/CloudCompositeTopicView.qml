import QtQuick 2.15
import "../Configuration.js" as Cfg
import "CloudLogic.js" as Logic

// A composite question: its text above a nested question host that shows one
// child at a time. Child answers are collected and sent together on finish.
Item {
    id: composite

    property real widthRate: 1.0
    property real heightRate: 1.0

    property var dataModel: ({})
    // 1 answering, 2 preview
    property int currentShowView: 1
    property int currentShowQuestionType: 6
    property var ownerDatas: ({})
    property int currentIndex: 0
    property int allQuestionNumber: 0
    // one entry per answered child: {questionData: [childId, answer, useTime, imageUrls, orderNumber]}
    property var hasDoneQuestionList: []
    property var questionRecord: ({})

    // the answer panel (images per child) and the column menu (sends answers)
    property var answerPanel: null
    property var cloudMenu: null

    property alias childHost: childHost
    // On: the content grows with the children and scrolls within the view
    // (see heightForChildren). Off: the content takes the view's height.
    property bool followsChildren: false
    readonly property alias contentArea: contentArea
    // The child question views make their insides when first shown.
    property bool viewsMadeOnShow: false

    signal sigIsMultipleTopic()
    signal sigShowFinishedButton()
    signal sigJumpTopic(string jump)
    signal sigTopicId(string questionId)
    signal sigCorrectInfos(string questionId, string childQuestionId, var score, var correctType, var errorReason)
    signal sigPageChange(string pageStatus)
    signal sigCurrentOrderNumber(var orderNumber)

    enabled: currentShowView !== 2

    onDataModelChanged: {
        var record = Logic.copy(dataModel);
        if (record.answer === "")
            record.answer = [];
        questionRecord = record;
        allQuestionNumber = children().length;
        currentIndex = 0;
        if (allQuestionNumber > 0)
            showChild(0);
        else
            childHost.hideView();
    }

    // For a list of the given height: half of it for choice, true-or-false
    // and fill-in children, all of it for a short answer, plus 150 × heightRate
    // per entry of the child with the most entries; never less than the list.
    function heightForChildren(listHeight) {
        var entries = 0;
        var type = Logic.SingleChoice;
        var list = children();
        for (var i = 0; i < list.length; ++i) {
            var child = Logic.obj(list[i]);
            var count = Logic.arr(child.questionItems).length;
            if (Logic.questionType(child) === Logic.FillBlank)
                count = Math.max(count, Logic.arr(child.answer).length);
            if (i === 0 || count > entries) {
                entries = count;
                type = Logic.questionType(child);
            }
        }
        var base = type === Logic.ShortAnswer ? listHeight : listHeight / 2;
        return Math.max(listHeight, base + 150 * heightRate * entries);
    }

    function children() {
        return Logic.arr(questionRecord.childQuestionInfo);
    }

    function answeredIndex(childId) {
        for (var i = 0; i < hasDoneQuestionList.length; ++i) {
            if (Logic.text(Logic.arr(Logic.obj(hasDoneQuestionList[i]).questionData)[0]) === Logic.text(childId))
                return i;
        }
        return -1;
    }

    function childRecord(child) {
        var record = Logic.copy(child);
        record.tempRemaker = Logic.fromComposite;
        var type = Logic.questionType(record);
        if (type === Logic.FillBlank)
            record.answer = Logic.arr(child.answer).length;
        if (type === Logic.Judgment) {
            record.questionItems = Logic.arr(child.questionItems).map(function(item) {
                var option = Logic.obj(item);
                return { "contents": option.contents, "orderno": option.orderno, "isright": false,
                         "orderName": "", "qitemid": "", "questionid": "", "score": "" };
            });
        }
        return record;
    }

    function showChild(index) {
        var child = Logic.obj(children()[index]);
        var childId = Logic.text(child.id);
        if (currentShowView === 1) {
            if (allQuestionNumber > 1)
                sigIsMultipleTopic();
            if (answeredIndex(childId) < 0)
                sigShowFinishedButton();
        }
        var record = childRecord(child);
        sigCorrectInfos(Logic.text(questionRecord.id), childId, child.score, child.isRight, child.errorType);
        if (answerPanel)
            answerPanel.currentBeShowedQId = childId;

        childHost.currentQuestionOwnerData = ownerDatas;
        childHost.curreBeShowedModel = currentShowView;
        childHost.knowledgesModels = Logic.arr(record.knowledges);
        childHost.answerModel = Logic.arr(record.answer);
        childHost.questionItemsData = Logic.arr(record.questionItems);
        childHost.visible = true;
        childHost.setCurrentBeShowedView(record, Logic.questionType(record));
        sigTopicId(childId);
    }

    function updateTopicBody(topicNumber) {
        if (topicNumber === "next") {
            if (allQuestionNumber === 0)
                return;
            if (currentIndex >= allQuestionNumber - 1) {
                if (currentShowView === 2)
                    sigJumpTopic("next");
                return;
            }
            if (currentShowView === 1)
                childHost.answerSubmit();
            currentIndex += 1;
            showChild(currentIndex);
        } else if (topicNumber === "pre") {
            if (currentIndex <= 0) {
                if (currentShowView === 2)
                    sigJumpTopic("pre");
                return;
            }
            if (currentShowView === 1)
                childHost.answerSubmit();
            currentIndex -= 1;
            showChild(currentIndex);
        }
    }

    function recordAnswer(useTime, answer, childId, orderNumber) {
        var images = answerPanel ? Logic.arr(answerPanel.getCurrentImageUrlList(childId)) : [];
        var list = hasDoneQuestionList.slice();
        Logic.replaceOrAppend(list, { "questionData": [childId, answer, useTime, images, orderNumber] },
                              function(e) { return Logic.text(Logic.arr(Logic.obj(e).questionData)[0]); });
        hasDoneQuestionList = list;
    }

    function answerSubmit(imageUrlString) {
        childHost.answerSubmit();
        childHost.stopTimer();
        var list = hasDoneQuestionList;
        for (var i = 0; i < list.length; ++i) {
            var data = Logic.arr(Logic.obj(list[i]).questionData);
            var images = answerPanel ? Logic.text(answerPanel.upLoadPhotoByid(data[0], data[4])) : "";
            if (cloudMenu)
                cloudMenu.savaStudentAnswerToserver(data[2], data[1], ownerDatas, i === list.length - 1 ? 1 : 0,
                                                    images, data[0]);
        }
        hasDoneQuestionList = [];
    }

    // The panel refills its list on entering mode 2; passing through it keeps
    // the list holding the shown child's own images.
    function setPanelMode(qtype) {
        if (!answerPanel || currentShowView !== 1)
            return;
        answerPanel.currentBeShowedModel = -1;
        answerPanel.currentBeShowedModel = 2;
        if (qtype <= Logic.Judgment)
            answerPanel.currentBeShowedModel = 1;
    }

    Flickable {
        id: contentArea
        anchors.fill: parent
        contentWidth: width
        contentHeight: composite.followsChildren ? composite.heightForChildren(height) : height
        interactive: composite.followsChildren && contentHeight > height
        clip: composite.followsChildren
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: header
            width: parent.width - 40 * composite.widthRate
            x: 20 * composite.widthRate
            y: 20 * composite.heightRate
            spacing: 10 * composite.heightRate

            Rectangle {
                width: tagText.width + 16 * composite.widthRate
                height: tagText.height + 6 * composite.heightRate
                radius: height / 2
                color: "#4d90fe"
                Text {
                    id: tagText
                    anchors.centerIn: parent
                    text: "综合题"
                    color: "white"
                    font.family: Cfg.font_family
                    font.pixelSize: 14 * composite.heightRate
                }
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                maximumLineCount: 8
                elide: Text.ElideRight
                text: Logic.text(composite.questionRecord.content)
                textFormat: Text.StyledText
                font.family: Cfg.font_family
                font.pixelSize: 18 * composite.heightRate
            }
        }

        ShowQuestionHandlerView {
            id: childHost
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            widthRate: composite.widthRate
            heightRate: composite.heightRate
            answerPanel: composite.answerPanel
            viewsMadeOnShow: composite.viewsMadeOnShow
            onSigSaveStudentAnswer: composite.recordAnswer(useTime, studentSelectAnswer, childQId, orderNumber)
            onResetAddAnswerViewShowModel: composite.setPanelMode(qtype)
            onSigCurrentOrderNumber: composite.sigCurrentOrderNumber(orderNumber)
        }
    }
}
