import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Configuration.js" as Cfg
import "CloudLogic.js" as Logic
import "../tips"

// Questions answered by typing. The fill-in question has one field per blank
// and joins them; the short answer has one field and sends it as typed.
Item {
    id: view

    property bool shortAnswer: false
    property real widthRate: 1.0
    property real heightRate: 1.0

    property var dataModel: ({})
    property var answerModel: []
    property var knowledgesModels: []
    property var questionItemsModel: []
    property bool isScroll: true
    // 1 answering, 2 comparing (no input)
    property int currentViewModel: 1
    // true: a layer over the view swallows every click
    property bool isEnable: true
    property var hasBufferedQuestionAnswerList: []
    // Make the question's texts and fields when it first shows (ShownPart);
    // the fields then start from blankTexts.
    property bool madeOnShow: false

    // the typed texts of the shown question; the same array as its buffer entry
    property var blankTexts: []
    // the buffer entry of the shown question
    property var currentEntry: null
    readonly property var record: Logic.obj(dataModel)
    readonly property string questionId: Logic.text(record.id)
    readonly property bool listsItems: shortAnswer && record.haschild === true

    signal saveStudentAnswer(string studentSelectAnswer, string questionId, var orderNumber)
    signal sigCurrentOrderNumber(var orderNumber)

    onDataModelChanged: refill()

    // Reads dataModel itself: the bindings above may not have caught up yet.
    function refill() {
        var r = Logic.obj(dataModel);
        var count = shortAnswer ? 1 : Logic.blankCount(r);
        var entry = Logic.bufferEntry(hasBufferedQuestionAnswerList, Logic.text(r.id),
                                      shortAnswer ? "" : Logic.emptyTexts(count));
        var texts;
        if (shortAnswer) {
            texts = [Logic.text(entry.questionData)];
        } else {
            texts = Logic.arr(entry.questionData).slice(0, count).map(Logic.text);
            while (texts.length < count)
                texts.push("");
            entry.questionData = texts;
        }
        currentEntry = entry;
        blankTexts = texts;
        var blanks = part.item ? part.item.blanks : null;
        for (var i = 0; blanks && i < blanks.count; ++i) {
            var field = blanks.itemAt(i) ? blanks.itemAt(i).field : null;
            if (field)
                field.text = texts[i];
        }
        sigCurrentOrderNumber(r.orderNumber);
    }

    function setBlank(index, value) {
        if (index < 0 || index >= blankTexts.length || currentEntry === null)
            return;
        blankTexts[index] = value;
        currentEntry.questionData = shortAnswer ? value : blankTexts;
    }

    function answerText() {
        return shortAnswer ? Logic.text(blankTexts[0]) : Logic.joinBlanks(blankTexts);
    }

    function answerSubmit() {
        var r = Logic.obj(dataModel);
        currentViewModel = 2;
        saveStudentAnswer(answerText(), Logic.text(r.id), r.orderNumber);
    }

    ShownPart {
        id: part
        onFirstShow: view.madeOnShow
        sourceComponent: Item {
            readonly property alias blanks: blanks

            Flickable {
                id: flick
                anchors.fill: parent
                anchors.margins: 20 * view.widthRate
                contentWidth: width
                contentHeight: body.height
                interactive: view.isScroll
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                enabled: view.currentViewModel !== 2

                Column {
                    id: body
                    width: flick.width
                    spacing: 14 * view.heightRate

                    Rectangle {
                        width: tagText.width + 16 * view.widthRate
                        height: tagText.height + 6 * view.heightRate
                        radius: height / 2
                        color: "#4d90fe"
                        Text {
                            id: tagText
                            anchors.centerIn: parent
                            text: view.shortAnswer ? "简答题" : "填空题"
                            color: "white"
                            font.family: Cfg.font_family
                            font.pixelSize: 14 * view.heightRate
                        }
                    }

                    Text {
                        width: body.width
                        wrapMode: Text.Wrap
                        text: Logic.text(view.record.content)
                        textFormat: Text.RichText
                        font.family: Cfg.font_family
                        font.pixelSize: 18 * view.heightRate
                        color: "#222222"
                    }

                    Repeater {
                        model: view.listsItems ? Logic.arr(view.record.questionItems) : []
                        delegate: Column {
                            readonly property var item: Logic.obj(modelData)
                            width: body.width
                            spacing: 6 * view.heightRate
                            Text {
                                text: "简答题  " + Logic.text(item.orderno) + ". " + Logic.text(item.orderName)
                                font.family: Cfg.font_family
                                font.pixelSize: 16 * view.heightRate
                            }
                            CloudAnswerTextArea {
                                width: parent.width
                                widthRate: view.widthRate
                                heightRate: view.heightRate
                                text: Logic.text(item.contents)
                                readOnly: item.isright !== true
                            }
                        }
                    }

                    Repeater {
                        id: blanks
                        model: view.listsItems ? 0 : view.blankTexts.length
                        delegate: Row {
                            property alias field: field
                            width: body.width
                            spacing: 8 * view.widthRate
                            Text {
                                id: number
                                visible: view.blankTexts.length > 1
                                width: visible ? implicitWidth : 0
                                text: (index + 1) + "."
                                font.family: Cfg.font_family
                                font.pixelSize: 16 * view.heightRate
                            }
                            CloudAnswerTextArea {
                                id: field
                                objectName: "blank" + index
                                width: parent.width - number.width - parent.spacing
                                widthRate: view.widthRate
                                heightRate: view.heightRate
                                // set, not bound: typing into a field must not be undone by a refill
                                Component.onCompleted: text = Logic.text(view.blankTexts[index])
                                onAnswerEdited: view.setBlank(index, text)
                            }
                        }
                    }
                }
            }
        }
    }

    // Preview: the question is shown but takes no input.
    MouseArea {
        anchors.fill: parent
        visible: view.isEnable
        enabled: view.isEnable
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }
}
