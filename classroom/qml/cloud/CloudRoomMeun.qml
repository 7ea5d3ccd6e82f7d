import QtQuick 2.15
import LuCloudClassManagerAdapter 1.0
import "../Configuration.js" as Cfg
import "CloudLogic.js" as Logic

// The column menu of a lesson plan. It owns the lesson-plan service: every
// platform call and lookup of the cloud-class views goes through it.
Item {
    id: menu

    property real widthRate: 1.0
    property real heightRate: 1.0

    property var dataModels: []
    property var planId: ""
    property var columnId: ""
    property string planName: ""
    property var pageIndex: 0
    property int currentSeletIndex: -1
    property int currenItemType: -1
    // the evaluation options of the lesson end, from the platform
    property var lessonCommentConfigInfo: []

    // Set by the window with the page rights; the menu reads the board right.
    property bool whetherAllowedClick: true
    property bool teacherEmpowerment: false
    // clicks are ignored while the student answers
    property bool answerPanelVisible: false
    property var popupHost: null

    // one entry per column: itemId, itemName, itemType, questions, planId, planName, selected
    property var entries: []
    readonly property real entryWidth: 150 * widthRate
    property alias service: cloudService

    signal sigLearningTargets(var dataObjecte, var index)
    signal sigTypicalExamples(var dataObjecte, var index)
    signal sigClassroomPractices(var dataObjecte, var index)
    signal sigTeacherSendQuestionDatas(var findDatas, var questionData)
    signal sigUploadStudentAnswerBackDatas(bool isSuccess, var findData, int isFinished)
    signal sigShowPages(int currentPages, int totalPages)
    signal sigShowItemNamesInMainView(string itemName)
    signal sigShowAnswerAnalyseViews(var findDatas, var questionDatas)
    signal sigShowCorrectViews(var findDatas, var questionDatas)
    signal sigExplainMode(var itemId, string itemName, var planId, var questionId, int itemType)

    width: Math.max(1, entries.length) * entryWidth
    height: 44 * heightRate

    LuCloudClassManagerAdapter {
        id: cloudService
        onSigLessonCommentConfig: menu.lessonCommentConfigInfo = dataArray
        onSigLearningTarget: menu.sigLearningTargets(dataObjecte, menu.pageIndex)
        onSigTypicalExample: menu.sigTypicalExamples(dataObjecte, menu.pageIndex)
        onSigClassroomPractice: menu.sigClassroomPractices(dataObjecte, menu.pageIndex)
        onSigTeacherSendQuestionData: menu.sigTeacherSendQuestionDatas(findData, questionData)
        onUploadStudentAnswerBackData: menu.sigUploadStudentAnswerBackDatas(isUpSuccess, findData, isFinished)
        onSigShowPage: menu.sigShowPages(currentPage, totalPage)
        onSigShowAnswerAnalyseView: menu.sigShowAnswerAnalyseViews(findData, questionData)
        onSigShowCorrectView: menu.sigShowCorrectViews(findData, questionData)
        onSigGetLessonListFail: menu.showPopup("getLessonListFail")
    }

    onDataModelsChanged: {
        var columns = Logic.arr(dataModels);
        var built = [];
        for (var i = 0; i < columns.length; ++i) {
            var column = Logic.obj(columns[i]);
            built.push({ "itemId": column.columnId, "itemName": Logic.text(column.columnName),
                         "itemType": Logic.toInt(column.columnType, -1), "questions": column.questions,
                         "planId": planId, "planName": planName, "selected": false });
        }
        entries = built;
        if (built.length === 0)
            visible = false;
    }

    function showPopup(key) {
        if (popupHost)
            popupHost.setPopupWidget(key);
    }

    function getModelCount() {
        return entries.length;
    }

    // Marks one entry and returns it; -1 marks none.
    function markEntry(index) {
        var marked = [];
        for (var i = 0; i < entries.length; ++i) {
            var entry = Logic.copy(entries[i]);
            entry.selected = i === index;
            marked.push(entry);
        }
        entries = marked;
        return index >= 0 && index < entries.length ? entries[index] : null;
    }

    function indexOfColumn(columnIds) {
        for (var i = 0; i < entries.length; ++i) {
            if (Logic.text(entries[i].itemId) === Logic.text(columnIds))
                return i;
        }
        return -1;
    }

    function clickEntry(index) {
        if (answerPanelVisible)
            return;
        if (!teacherEmpowerment) {
            showPopup("noselectpower");
            return;
        }
        if (index < 0 || index >= entries.length || entries[index].selected)
            return;
        sigShowItemNamesInMainView(entries[index].itemName);
        currentSeletIndex = index;
        updateSelected(index);
    }

    function updateSelected(index) {
        var entry = markEntry(index);
        if (entry === null)
            return;
        sigExplainMode(entry.itemId, entry.itemName, entry.planId, entry.questions, entry.itemType);
        currenItemType = entry.itemType;
        columnId = entry.itemId;
    }

    // The teacher's choice of column and page.
    function updateSelectedIndexByteacher(indexData) {
        var data = Logic.obj(indexData);
        if (Logic.text(data.planId) !== Logic.text(planId))
            return;
        takeEntry(indexOfColumn(data.columnId));
        pageIndex = data.pageIndex;
        columnId = data.columnId;
        cloudService.getColumnPageData(Logic.text(planId), Logic.text(columnId), Logic.text(pageIndex));
    }

    function updateUiIndexview(columnIds, pageIndexs) {
        takeEntry(indexOfColumn(columnIds));
    }

    function takeEntry(index) {
        var entry = markEntry(index);
        if (entry === null)
            return;
        currenItemType = entry.itemType;
        sigShowItemNamesInMainView(entry.itemName);
    }

    // dataType: 1 answering, 2 answer analysis, 3 correction
    function getTeacherSendQuestionData(objdata, dataType) {
        resetAllCourseware();
        cloudService.getQuestionDataById(Logic.obj(objdata), Logic.toInt(dataType, 0));
    }

    function savaStudentAnswerToserver(useTime, studentSelectAnswer, currentQuestionOwnerData, isFinished,
                                       imageAnswers, childQId) {
        cloudService.saveStudentAnswer(Logic.toInt(useTime, 0), Logic.text(studentSelectAnswer),
                                       Logic.obj(currentQuestionOwnerData), Logic.toInt(isFinished, 0),
                                       Logic.text(imageAnswers), Logic.text(childQId));
    }

    function getLessonCommentConfigInfo() {
        cloudService.getLessonCommentConfig();
    }

    function resetAllCourseware() {
        cloudService.getLessonList();
    }

    function preTopic() {
        cloudService.preTopic();
    }

    function nextTopic() {
        cloudService.nextTopic();
    }

    function jumpPage(pageIndexs) {
        cloudService.jumpTopic(Logic.toInt(pageIndexs, -1));
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "#2b3440"
        opacity: 0.9
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: menu.entries
            delegate: Item {
                width: menu.entryWidth
                height: menu.height
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 4 * menu.heightRate
                    radius: height / 2
                    color: modelData.selected ? "#4d90fe" : "transparent"
                }
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 16 * menu.widthRate
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: modelData.itemName
                    color: "white"
                    font.family: Cfg.font_family
                    font.pixelSize: 15 * menu.heightRate
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: menu.clickEntry(index)
                }
            }
        }
    }
}
