import QtQuick 2.15
import "CloudLogic.js" as Logic

// The teacher's correction of an answered question (or of one part of a
// composite): right, wrong or partly right, the score and an error reason.
// It goes to the platform first; only once the platform took it does the
// board send it to the class.
Rectangle {
    id: bar
    objectName: "correctionBar"
    property var cloudClass: null
    property var board: null
    property var lessonId: 0
    property string planId: ""
    property string columnId: ""
    property string questionId: ""
    property string childQuestionId: ""
    property real fullScore: 0
    property var errorList: []
    // 0 wrong, 1 right, 2 partly right; -1 none chosen yet.
    property int questionStatus: -1
    property int reasonIndex: -1
    property var pending: null
    readonly property alias scoreText: scoreInput.text

    signal sigCorrected()

    height: 44
    radius: 4
    color: "#f6f6f6"

    function reset(planIdValue, columnIdValue, questionIdValue, childId, score) {
        planId = Logic.text(planIdValue);
        columnId = Logic.text(columnIdValue);
        questionId = Logic.text(questionIdValue);
        childQuestionId = Logic.text(childId);
        fullScore = Logic.num(score);
        questionStatus = -1;
        reasonIndex = -1;
        scoreInput.text = "";
        pending = null;
    }

    function choose(status) {
        questionStatus = status;
        if (status === 1) {
            reasonIndex = -1;
            scoreInput.text = String(fullScore);
        } else if (status === 0) {
            scoreInput.text = "0";
        }
    }

    function submit() {
        if (!cloudClass || questionStatus < 0 || questionId === "")
            return;
        var reason = reasonIndex >= 0 && reasonIndex < errorList.length ? Logic.obj(errorList[reasonIndex]) : ({});
        var reasonName = Logic.text(reason.name !== undefined ? reason.name : reason.errorName);
        var reasonId = Logic.toInt(reason.id, 0);
        var score = Logic.num(scoreInput.text);
        pending = { "status": questionStatus, "score": score, "reasonName": reasonName, "reasonId": reasonId };
        cloudClass.saveTeacherComment(lessonId, planId, Number(columnId) || 0, {
            "questionId": questionId, "childQuestionId": childQuestionId, "remarkUrl": "", "remarkTime": 0,
            "errorType": reasonId, "errorTypeId": reasonId, "errorName": reasonName, "score": score,
            "questionStatus": questionStatus });
    }

    Connections {
        target: bar.cloudClass
        ignoreUnknownSignals: true
        function onSigErrorList(errorList) { bar.errorList = Logic.arr(errorList); }
        function onSigCorreSuccess() {
            if (!bar.pending)
                return;
            var p = bar.pending;
            bar.pending = null;
            if (bar.board)
                bar.board.correctCommand(bar.planId, Number(bar.columnId) || 0, bar.questionId, bar.childQuestionId,
                                         p.status, p.score, p.reasonName, p.reasonId);
            bar.sigCorrected();
        }
    }

    Row {
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 8
        Repeater {
            model: [{ "label": "对", "status": 1 }, { "label": "错", "status": 0 }, { "label": "半对", "status": 2 }]
            Rectangle {
                objectName: "correct" + modelData.status
                width: 44
                height: 26
                radius: 13
                color: bar.questionStatus === modelData.status ? "#ff5000" : "#ffffff"
                border.color: "#dddddd"
                Text {
                    anchors.centerIn: parent
                    text: modelData.label
                    font.pixelSize: 13
                    color: bar.questionStatus === modelData.status ? "#ffffff" : "#333333"
                }
                MouseArea { anchors.fill: parent; onClicked: bar.choose(modelData.status) }
            }
        }
        Text { text: "得分"; font.pixelSize: 13; color: "#444444"; anchors.verticalCenter: parent.verticalCenter }
        Rectangle {
            width: 50
            height: 26
            border.color: "#dddddd"
            TextInput {
                id: scoreInput
                objectName: "correctionScore"
                anchors { fill: parent; margins: 4 }
                font.pixelSize: 13
                validator: DoubleValidator { bottom: 0; decimals: 1 }
                selectByMouse: true
            }
        }
        Repeater {
            model: bar.questionStatus === 1 ? [] : bar.errorList
            Rectangle {
                objectName: "reason" + index
                width: reasonText.implicitWidth + 16
                height: 26
                radius: 4
                color: bar.reasonIndex === index ? "#ffd800" : "#ffffff"
                border.color: "#dddddd"
                Text {
                    id: reasonText
                    anchors.centerIn: parent
                    text: Logic.text(modelData.name !== undefined ? modelData.name : modelData.errorName)
                    font.pixelSize: 12
                    color: "#333333"
                }
                MouseArea { anchors.fill: parent; onClicked: bar.reasonIndex = index }
            }
        }
        Rectangle {
            objectName: "correctionSubmit"
            width: 80
            height: 26
            radius: 13
            color: bar.questionStatus >= 0 && bar.pending === null ? "#ff5000" : "#cccccc"
            Text { anchors.centerIn: parent; text: "提交批改"; font.pixelSize: 13; color: "#ffffff" }
            MouseArea {
                anchors.fill: parent
                enabled: bar.questionStatus >= 0 && bar.pending === null
                onClicked: bar.submit()
            }
        }
    }
}
