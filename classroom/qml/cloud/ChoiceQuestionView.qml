import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Configuration.js" as Cfg
import "CloudLogic.js" as Logic
import "../tips"

// The three choice questions differ only in how options are picked and how
// the answer is judged: `choiceKind` selects "single", "multiple" or "judgment".
Item {
    id: view

    property string choiceKind: "single"
    property real widthRate: 1.0
    property real heightRate: 1.0
    // The question text's size (× heightRate) and weight.
    property real questionPixelSize: 18
    property bool questionBold: false
    // Make the question's texts and options when it first shows (ShownPart).
    property bool madeOnShow: false

    // 1 answering, 2 answer check, 3 preview
    property int currentViewModel: 1
    property int currentBeSelectAnswer: -1
    property string currentQuestionId: ""
    property var questionItemsModel: []
    property var answerModel: []
    property var knowledgesModels: []
    property string questionAnswer: ""
    property string knowledgesString: ""
    property var hasBufferedQuestionAnswerList: []
    // the one-row question model
    property var questionModel: ({})

    // multiple choice only
    property var bufferQuestionItemsModel: []
    property var beSelectAnswerList: []
    property bool studentAnswerisright: true

    property alias analysisPopup: analysisPopup

    readonly property bool multiple: choiceKind === "multiple"
    readonly property bool judgment: choiceKind === "judgment"
    readonly property string typeName: multiple ? "多选题" : (judgment ? "判断题" : "单选题")
    readonly property var shownOptions: multiple ? bufferQuestionItemsModel : Logic.arr(questionItemsModel)

    signal isDoRight(bool isRight)
    signal saveStudentAnswer(string studentSelectAnswer, string questionId, var orderNumber)
    // the answer panel names its uploads after the shown question's number
    signal sigCurrentOrderNumber(var orderNumber)

    function updateMainView(questionData, viewType) {
        var missing = questionData === undefined || questionData === null;
        if (missing && !multiple && !judgment)
            return;
        currentViewModel = viewType === 2 ? 3 : viewType;
        // A missing record cannot be shown: keep what is on screen.
        if (missing)
            return;
        visible = true;
        analysisPopup.close();

        var record = Logic.obj(questionData);
        var id = Logic.text(record.id);
        if (currentQuestionId === "" || currentQuestionId !== id)
            currentBeSelectAnswer = -1;
        currentQuestionId = id;

        var items = Logic.arr(questionItemsModel);
        var entry = Logic.bufferEntry(hasBufferedQuestionAnswerList, id,
                                      multiple ? Logic.falseFlags(items.length) : -1);
        if (multiple) {
            var flags = Logic.arr(entry.questionData).slice(0, items.length);
            while (flags.length < items.length)
                flags.push(false);
            entry.questionData = flags;
            beSelectAnswerList = flags;
        } else {
            currentBeSelectAnswer = Logic.toInt(entry.questionData, -1);
        }

        questionModel = Logic.questionRow(record);
        sigCurrentOrderNumber(record.orderNumber);

        knowledgesString = Logic.knowledgeNames(knowledgesModels, "");
        var answers = Logic.arr(answerModel);
        if (multiple)
            questionAnswer = answers.map(Logic.text).join("\n");
        else
            questionAnswer = answers.length > 0 ? Logic.text(answers[answers.length - 1]) : "";

        if (multiple)
            rebuildOptions();
    }

    function rebuildOptions() {
        var items = Logic.arr(questionItemsModel);
        var rows = [];
        for (var i = 0; i < items.length; ++i) {
            var row = Logic.copy(items[i]);
            row.isBeSelect = beSelectAnswerList[i] === true;
            rows.push(row);
        }
        bufferQuestionItemsModel = rows;
    }

    function chooseOption(index) {
        if (currentViewModel !== 1)
            return;
        var items = Logic.arr(questionItemsModel);
        if (index < 0 || index >= items.length)
            return;
        var entry = Logic.bufferEntry(hasBufferedQuestionAnswerList, currentQuestionId,
                                      multiple ? Logic.falseFlags(items.length) : -1);
        if (multiple) {
            var flags = beSelectAnswerList.slice();
            flags[index] = !(flags[index] === true);
            beSelectAnswerList = flags;
            currentBeSelectAnswer = index;
            entry.questionData = flags.slice();
            rebuildOptions();
        } else {
            currentBeSelectAnswer = index;
            entry.questionData = index;
        }
    }

    function chosenOption() {
        var items = Logic.arr(questionItemsModel);
        return currentBeSelectAnswer >= 0 && currentBeSelectAnswer < items.length
                ? Logic.obj(items[currentBeSelectAnswer]) : null;
    }

    function answerSubmit() {
        var id = Logic.text(questionModel.id);
        var orderNumber = questionModel.orderNumber;
        if (multiple) {
            currentViewModel = 1;
            var result = Logic.multipleChoiceResult(questionItemsModel, beSelectAnswerList);
            studentAnswerisright = result.right;
            isDoRight(result.right);
            saveStudentAnswer(result.text, id, orderNumber);
            return;
        }
        currentViewModel = 2;
        var option = chosenOption();
        if (option === null) {
            isDoRight(false);
            saveStudentAnswer("", id, orderNumber);
        } else {
            isDoRight(option.isright === true);
            saveStudentAnswer(Logic.text(option.orderno), id, orderNumber);
        }
    }

    function scoreText() {
        var right = multiple ? studentAnswerisright : (chosenOption() !== null && chosenOption().isright === true);
        return right ? Logic.text(questionModel.score) + "分" : "0分";
    }

    function showAnswerDetail() {
        analysisPopup.rows = [
            { "title": "得分", "value": scoreText() },
            { "title": "正确答案", "value": questionAnswer },
            { "title": "主要错因", "value": Logic.text(questionModel.errorType) },
            { "title": "知识点", "value": knowledgesString },
            { "title": "解析", "value": Logic.text(questionModel.analyse) }
        ];
        analysisPopup.open();
    }

    ShownPart {
        onFirstShow: view.madeOnShow
        sourceComponent: Item {
            Flickable {
                id: flick
                anchors.fill: parent
                anchors.margins: 20 * view.widthRate
                contentWidth: width
                contentHeight: body.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: body
                    width: flick.width
                    spacing: 16 * view.heightRate

                    Row {
                        spacing: 10 * view.widthRate
                        Rectangle {
                            width: tagText.width + 16 * view.widthRate
                            height: tagText.height + 6 * view.heightRate
                            radius: height / 2
                            color: "#4d90fe"
                            Text {
                                id: tagText
                                anchors.centerIn: parent
                                text: view.typeName
                                color: "white"
                                font.family: Cfg.font_family
                                font.pixelSize: 14 * view.heightRate
                            }
                        }
                    }

                    Text {
                        objectName: "questionText"
                        width: body.width
                        wrapMode: Text.Wrap
                        text: Logic.text(view.questionModel.content)
                        textFormat: view.choiceKind === "single" ? Text.RichText : Text.StyledText
                        font.family: Cfg.font_family
                        font.pixelSize: view.questionPixelSize * view.heightRate
                        font.bold: view.questionBold
                        color: "#222222"
                    }

                    Grid {
                        id: options
                        columns: 2
                        width: body.width
                        columnSpacing: 20 * view.widthRate
                        rowSpacing: 14 * view.heightRate

                        Repeater {
                            model: view.shownOptions
                            delegate: Rectangle {
                                readonly property var option: Logic.obj(modelData)
                                readonly property bool chosen: view.multiple ? option.isBeSelect === true
                                                                             : index === view.currentBeSelectAnswer
                                width: (options.width - options.columnSpacing) / 2
                                height: Math.max(44 * view.heightRate, optionRow.height + 16 * view.heightRate)
                                radius: 6 * view.heightRate
                                color: chosen ? "#e6f0ff" : "white"
                                border.color: chosen ? "#4d90fe" : "#d3d8dc"
                                border.width: chosen ? 2 : 1

                                Row {
                                    id: optionRow
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: 12 * view.widthRate
                                    width: parent.width - 24 * view.widthRate
                                    spacing: 10 * view.widthRate

                                    Image {
                                        visible: view.judgment
                                        width: 22 * view.heightRate
                                        height: width
                                        anchors.verticalCenter: parent.verticalCenter
                                        source: index === 0 ? "../images/cloud/judge_right.svg" : "../images/cloud/judge_wrong.svg"
                                        sourceSize: Qt.size(48, 48)
                                    }
                                    Text {
                                        visible: !view.judgment
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: Logic.text(option.orderName)
                                        font.family: Cfg.font_family
                                        font.bold: true
                                        font.pixelSize: 16 * view.heightRate
                                        color: chosen ? "#4d90fe" : "#333333"
                                    }
                                    Text {
                                        width: optionRow.width - 40 * view.widthRate
                                        anchors.verticalCenter: parent.verticalCenter
                                        wrapMode: Text.Wrap
                                        text: Logic.text(option.contents)
                                        textFormat: Text.StyledText
                                        font.family: Cfg.font_family
                                        font.pixelSize: 16 * view.heightRate
                                        color: "#333333"
                                    }
                                }

                                MouseArea {
                                    anchors.fill: parent
                                    enabled: view.currentViewModel === 1
                                    onClicked: view.chooseOption(index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Popup {
        id: analysisPopup
        property var rows: []
        anchors.centerIn: parent
        width: Math.min(view.width * 0.8, 520 * view.widthRate)
        padding: 20 * view.heightRate
        modal: false
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        onAboutToShow: analysisContent.wanted = true

        // With madeOnShow, made on the first opening.
        contentItem: Loader {
            id: analysisContent
            property bool wanted: !view.madeOnShow
            active: wanted
            sourceComponent: Column {
                spacing: 10 * view.heightRate
                Text {
                    text: "答案解析"
                    font.family: Cfg.font_family
                    font.bold: true
                    font.pixelSize: 18 * view.heightRate
                }
                Repeater {
                    model: analysisPopup.rows
                    delegate: CloudAnalysisRow {
                        width: analysisPopup.availableWidth
                        heightRate: view.heightRate
                        title: modelData.title
                        value: modelData.value
                        textFormat: Text.StyledText
                        hideWhenEmpty: false
                    }
                }
            }
        }
    }
}
