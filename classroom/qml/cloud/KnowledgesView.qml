import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Configuration.js" as Cfg
import "CloudLogic.js" as Logic

// Answer analysis beside the board: the correct answer, the knowledge points
// and the worked solution, one page per child question.
Popup {
    id: knowledges

    property real widthRate: 1.0
    property real heightRate: 1.0

    property var dataModel: ({})
    property var childQuestionInfoModel: []
    property string currentQuestionId: ""
    property string currentChildQuestionId: ""
    property bool bCloseCommandIsFromTeacher: false
    property var answerModel: []
    property string answerStr: ""
    property string analyseStr: ""
    property string konwledgeName: ""

    // true while the student holds the board right
    property bool teacherEmpowerment: false
    // plan and column of the column menu, for telling the teacher
    property var planId: ""
    property var columnId: ""
    // the board item that tells the teacher, and the popup layer
    property var trailBoard: null
    property var popupHost: null
    // Make the pages and texts on the first opening instead of with the view.
    property bool madeOnOpen: false

    property alias pageModel: pageModel
    readonly property string shownAnswer: {
        var t = answerStr !== "" ? answerStr : Logic.text(Logic.arr(answerModel)[0]);
        return Logic.answerShown(t);
    }

    signal sigOpenAnserParsing(string questionId, string childQuestionId)

    width: 360 * widthRate
    height: Math.min(parent ? parent.height : 600,
                     (analysis.item ? analysis.item.contentHeight : 0) + topPadding + bottomPadding)
    padding: 20 * heightRate
    modal: false
    closePolicy: teacherEmpowerment ? Popup.CloseOnPressOutside : Popup.NoAutoClose
    onAboutToShow: analysis.wanted = true

    ListModel {
        id: pageModel
    }

    function isEmptyRecord(value) {
        return !Logic.isObject(value) || Object.keys(value).length === 0;
    }

    onDataModelChanged: {
        pageModel.clear();
        answerStr = "";
        analyseStr = "";
        konwledgeName = "";
        if (isEmptyRecord(dataModel))
            return;
        var record = dataModel;
        currentQuestionId = Logic.text(record.id);
        if (Logic.questionType(record) < Logic.Composite)
            analyseStr = Logic.replyAndAnalyse(record);
        if (Logic.arr(record.childQuestionInfo).length === 0)
            answerModel = [record.answer];
        konwledgeName = Logic.knowledgeNames(record.knowledges, "<p></p>");
    }

    onChildQuestionInfoModelChanged: {
        pageModel.clear();
        var children = Logic.arr(childQuestionInfoModel);
        if (children.length === 0) {
            if (isEmptyRecord(dataModel))
                return;
            pageModel.append({ "number": 1, "questionId": currentQuestionId, "childQuestionId": currentQuestionId,
                               "isvisible": true, "analyse": Logic.replyAndAnalyse(dataModel) });
            analyseStr = Logic.replyAndAnalyse(dataModel);
            return;
        }
        var answers = [];
        var shown = 0;
        for (var i = 0; i < children.length; ++i) {
            var child = Logic.obj(children[i]);
            answers.push(child.answer);
            if (currentChildQuestionId !== "" && Logic.text(child.id) === currentChildQuestionId)
                shown = i;
        }
        answerModel = answers;
        for (var j = 0; j < children.length; ++j) {
            var c = Logic.obj(children[j]);
            pageModel.append({ "number": j + 1, "questionId": currentQuestionId, "childQuestionId": Logic.text(c.id),
                               "isvisible": j === shown, "analyse": Logic.replyAndAnalyse(c) });
        }
        currentChildQuestionId = Logic.text(Logic.obj(children[shown]).id);
        updateKnowData(shown);
    }

    function updateKnowData(index) {
        var children = Logic.arr(childQuestionInfoModel);
        var child = Logic.obj(children[index]);
        sigOpenAnserParsing(currentQuestionId, Logic.text(child.id));
        konwledgeName = Logic.knowledgeNames(child.knowledges, "<p></p>");
        if (index >= 0 && index < pageModel.count)
            analyseStr = pageModel.get(index).analyse;
        var answers = Logic.arr(answerModel);
        if (index >= 0 && index < answers.length && answers[index] !== undefined && answers[index] !== null)
            answerStr = Logic.text(answers[index]);
    }

    function showPage(index) {
        if (!teacherEmpowerment) {
            if (popupHost)
                popupHost.setPopupWidget("noselectpower");
            return;
        }
        if (index < 0 || index >= pageModel.count)
            return;
        for (var i = 0; i < pageModel.count; ++i)
            pageModel.setProperty(i, "isvisible", i === index);
        currentChildQuestionId = pageModel.get(index).childQuestionId;
        if (trailBoard)
            trailBoard.sendOpenAnswerParse(Logic.text(planId), Logic.text(columnId), currentQuestionId,
                                           currentChildQuestionId, true);
        updateKnowData(index);
    }

    background: Rectangle {
        radius: 10 * knowledges.heightRate
        color: "white"
        border.color: "#d3d8dc"
    }

    contentItem: Loader {
        id: analysis
        property bool wanted: !knowledges.madeOnOpen
        active: wanted
        sourceComponent: Flickable {
            contentWidth: width
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: content
                width: parent.width
                spacing: 12 * knowledges.heightRate

                Text {
                    text: "答案解析"
                    font.family: Cfg.font_family
                    font.bold: true
                    font.pixelSize: 18 * knowledges.heightRate
                }

                Flow {
                    id: pages
                    visible: pageModel.count > 1
                    width: 5 * (36 + 8) * knowledges.widthRate
                    spacing: 8 * knowledges.widthRate
                    Repeater {
                        model: pageModel
                        delegate: Rectangle {
                            width: 36 * knowledges.widthRate
                            height: width
                            radius: width / 2
                            color: isvisible ? "#4d90fe" : "white"
                            border.color: "#4d90fe"
                            Text {
                                anchors.centerIn: parent
                                text: number
                                color: isvisible ? "white" : "#4d90fe"
                                font.family: Cfg.font_family
                                font.pixelSize: 14 * knowledges.heightRate
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: knowledges.showPage(index)
                            }
                        }
                    }
                }

                CloudAnalysisRow {
                    heightRate: knowledges.heightRate
                    width: content.width
                    title: "正确答案"
                    value: knowledges.shownAnswer
                    textFormat: Text.PlainText
                }
                CloudAnalysisRow {
                    heightRate: knowledges.heightRate
                    width: content.width
                    title: "知识点"
                    value: knowledges.konwledgeName
                    textFormat: Text.StyledText
                    draggable: false
                }
                CloudAnalysisRow {
                    heightRate: knowledges.heightRate
                    width: content.width
                    title: "解析"
                    value: knowledges.analyseStr
                    textFormat: Text.StyledText
                }
            }
        }
    }
}
