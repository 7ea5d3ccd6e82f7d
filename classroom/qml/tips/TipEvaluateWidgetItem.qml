import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// The classic lesson evaluation: three yes/no questions and a comment.
Rectangle {
    id: evaluate

    property real widthRates: width / 300
    property real heightRates: height / 400
    property real ratesRates: Math.min(widthRates, heightRates)
    property string studentName: "学生姓名"
    // The lesson comment configuration: entries with "paramId", "paramTitle", "paramValue".
    property var lessonCommentConfigInfo: []
    property var questionTitles: ["授课内容是否合适", "教学态度是否合适", "课后作业是否布置"]
    property int minCommentLength: 10
    property int maxCommentLength: 100
    // 0 unanswered, 1 yes, 2 no
    property int contentValue: 0
    property int attitudeValue: 0
    property int homeworkValue: 0
    readonly property bool allAnswered: contentValue !== 0 && attitudeValue !== 0 && homeworkValue !== 0
    readonly property string commentText: part.item ? part.item.comment.text : ""
    // Make the questions, the comment field and the buttons when first shown (ShownPart).
    property bool madeOnShow: false

    signal sigEvaluateContents(int content, int attitude, int homework, string contentText)
    signal closeTheWidget()

    width: 300 * Screen.width / 1440
    height: 400 * Screen.width / 1440
    radius: 10 * ratesRates
    color: "#ffffff"
    clip: true

    onVisibleChanged: if (visible) readConfiguration()

    function readConfiguration() {
        var titles = ["授课内容是否合适", "教学态度是否合适", "课后作业是否布置"];
        var config = lessonCommentConfigInfo || [];
        for (var i = 0; i < 3 && i < config.length; ++i) {
            if (config[i] && config[i].paramTitle)
                titles[i] = config[i].paramTitle;
        }
        questionTitles = titles;
        var minimum = 10, maximum = 100;
        if (config.length > 2 && config[2] && config[2].paramValue) {
            var bounds = String(config[2].paramValue).split("^");
            var low = parseInt(bounds[0]), high = parseInt(bounds[1]);
            if (!isNaN(low))
                minimum = low;
            if (!isNaN(high) && high > 0)
                maximum = high;
        }
        minCommentLength = minimum;
        maxCommentLength = maximum;
    }

    function setAnswer(question, value) {
        if (question === 0)
            contentValue = value;
        else if (question === 1)
            attitudeValue = value;
        else
            homeworkValue = value;
    }

    function answerOf(question) {
        return question === 0 ? contentValue : question === 1 ? attitudeValue : homeworkValue;
    }

    function clearView() {
        contentValue = 0;
        attitudeValue = 0;
        homeworkValue = 0;
        if (part.item)
            part.item.comment.text = "";
    }

    function submit() {
        if (!allAnswered)
            return;
        sigEvaluateContents(contentValue, attitudeValue, homeworkValue, commentText);
        clearView();
    }

    ShownPart {
        id: part
        onFirstShow: evaluate.madeOnShow
        sourceComponent: Item {
            readonly property alias comment: comment

            Text {
                objectName: "title"
                anchors.top: parent.top
                anchors.topMargin: 20 * evaluate.heightRates
                anchors.horizontalCenter: parent.horizontalCenter
                text: "学生 " + evaluate.studentName + " 结束课程"
                color: "#222222"
                font.family: Cfg.font_family
                font.pixelSize: 18 * evaluate.ratesRates
            }

            Image {
                objectName: "closeMark"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10 * evaluate.ratesRates
                width: 20 * evaluate.ratesRates
                height: width
                source: "../images/cr_btn_quittwo.png"
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        evaluate.closeTheWidget();
                        evaluate.clearView();
                    }
                }
            }

            Column {
                id: questions
                x: 20 * evaluate.widthRates
                y: 60 * evaluate.heightRates
                width: parent.width - 40 * evaluate.widthRates
                spacing: 8 * evaluate.heightRates

                Repeater {
                    model: 3
                    delegate: Item {
                        id: question
                        width: questions.width
                        height: 50 * evaluate.heightRates
                        readonly property int questionIndex: index
                        Text {
                            objectName: "questionTitle" + index
                            text: evaluate.questionTitles[index]
                            color: "#333333"
                            font.family: Cfg.font_family
                            font.pixelSize: 14 * evaluate.ratesRates
                        }
                        Row {
                            y: 22 * evaluate.heightRates
                            spacing: 30 * evaluate.widthRates
                            Repeater {
                                model: [{ value: 1, text: "是" }, { value: 2, text: "否" }]
                                delegate: Item {
                                    id: answer
                                    objectName: "answer" + question.questionIndex + "_" + modelData.value
                                    width: answerRow.width
                                    height: answerRow.height
                                    readonly property bool checked: evaluate.answerOf(question.questionIndex) === modelData.value
                                    Row {
                                    id: answerRow
                                    spacing: 6 * evaluate.widthRates
                                    Rectangle {
                                        width: 16 * evaluate.ratesRates
                                        height: width
                                        radius: 3 * evaluate.ratesRates
                                        border.color: answer.checked ? "#ff5000" : "#c8c8c8"
                                        color: answer.checked ? "#ff5000" : "#ffffff"
                                        Text {
                                            anchors.centerIn: parent
                                            visible: answer.checked
                                            text: "✓"
                                            color: "#ffffff"
                                            font.pixelSize: 12 * evaluate.ratesRates
                                        }
                                    }
                                    Text {
                                        text: modelData.text
                                        color: "#666666"
                                        font.family: Cfg.font_family
                                        font.pixelSize: 14 * evaluate.ratesRates
                                    }
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        onClicked: evaluate.setAnswer(question.questionIndex, modelData.value)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: commentFrame
                x: 20 * evaluate.widthRates
                y: 240 * evaluate.heightRates
                width: parent.width - 40 * evaluate.widthRates
                height: 90 * evaluate.heightRates
                radius: 4 * evaluate.ratesRates
                border.color: "#d3d8dc"
                clip: true

                TextEdit {
                    id: comment
                    objectName: "comment"
                    anchors.fill: parent
                    anchors.margins: 6 * evaluate.ratesRates
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    color: "#333333"
                    font.family: Cfg.font_family
                    font.pixelSize: 13 * evaluate.ratesRates
                    // Cut to the maximum while typing; the cursor stays where it was.
                    onTextChanged: {
                        if (length > evaluate.maxCommentLength) {
                            var cursor = cursorPosition;
                            text = text.substring(0, evaluate.maxCommentLength);
                            cursorPosition = Math.min(cursor, length);
                        }
                    }
                }
                Text {
                    objectName: "commentHint"
                    anchors.fill: comment
                    visible: comment.length === 0
                    wrapMode: Text.Wrap
                    text: "请填写评价内容，最多一百个中文字符超过不予填写。"
                    color: "#999999"
                    font.family: Cfg.font_family
                    font.pixelSize: 13 * evaluate.ratesRates
                }
            }

            Rectangle {
                objectName: "submit"
                enabled: evaluate.allAnswered
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20 * evaluate.heightRates
                anchors.horizontalCenter: parent.horizontalCenter
                width: 200 * evaluate.widthRates
                height: 32 * evaluate.heightRates
                radius: 5 * evaluate.heightRates
                color: enabled ? "#ff5000" : "#c8c8c8"
                Text {
                    anchors.centerIn: parent
                    text: "提交并退出"
                    color: "#ffffff"
                    font.family: Cfg.font_family
                    font.pixelSize: 14 * evaluate.ratesRates
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onReleased: evaluate.submit()
                }
            }
        }
    }
}
