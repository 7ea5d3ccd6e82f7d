import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Configuration.js" as Cfg
import "CloudLogic.js" as Logic

// The teacher's correction of the shown question, one row per child question.
Popup {
    id: correction

    property real widthRate: 1.0
    property real heightRate: 1.0

    property var dataModel: ({})
    property bool isVisbles: false
    property bool teacherEmpowerment: false

    // id, score, childQuestionId, orderNumber, remarkUrl, remarkTime, errorType, errorTypeId,
    // correStatus, questionType, errorName, questionStatus, isCompare, isOk, isRight
    property var rows: []

    width: 300 * widthRate
    height: Math.min(parent ? parent.height : 600, list.implicitHeight + topPadding + bottomPadding)
    x: parent ? parent.width - width : 0
    padding: 16 * heightRate
    modal: false
    closePolicy: teacherEmpowerment ? Popup.CloseOnPressOutside : Popup.NoAutoClose

    function rowOf(questionId, record, isChild) {
        var r = Logic.obj(record);
        return { "id": Logic.text(questionId), "score": r.studentScore,
                 "childQuestionId": isChild ? Logic.text(r.id) : "",
                 "orderNumber": r.orderNumber, "remarkUrl": Logic.text(r.remarkUrl), "remarkTime": r.remarkTime,
                 "errorType": r.errorType, "errorTypeId": 0, "correStatus": Logic.toInt(r.status, -1),
                 "questionType": Logic.questionType(r), "errorName": Logic.text(r.errorName), "questionStatus": -1,
                 "isCompare": Logic.toInt(r.isRight, 0), "isOk": false, "isRight": Logic.toInt(r.isRight, 0) };
    }

    onDataModelChanged: {
        var record = Logic.obj(dataModel);
        var children = Logic.arr(record.childQuestionInfo);
        var built = [];
        if (Object.keys(record).length > 0) {
            for (var i = 0; i < children.length; ++i)
                built.push(rowOf(record.id, children[i], true));
            if (children.length === 0)
                built.push(rowOf(record.id, record, false));
        }
        rows = built;
    }

    // A correction message: a new question replaces the rows, a correction of
    // the shown one updates its row.
    function resetModifyView(questionData) {
        var message = Logic.obj(questionData);
        var shownId = Logic.text(Logic.obj(dataModel).id);
        if (Logic.text(message.questionId) !== shownId) {
            dataModel = questionData;
            return;
        }
        var childId = Logic.text(message.childQuestionId);
        var updated = rows.slice();
        for (var i = 0; i < updated.length; ++i) {
            if (updated[i].childQuestionId !== childId)
                continue;
            var row = Logic.copy(updated[i]);
            row.isCompare = Logic.toInt(message.correctType, 0);
            row.score = Logic.num(message.score);
            row.errorName = Logic.text(message.errorReason);
            row.correStatus = 4;
            updated[i] = row;
        }
        rows = updated;
    }

    // "right", "wrong", "half" or "" (not corrected yet)
    function markOf(row) {
        if (row.questionType <= Logic.Judgment)
            return row.isRight !== 0 ? "right" : "wrong";
        if (row.correStatus !== 4)
            return "";
        return row.isCompare === 1 ? "right" : (row.isCompare === 2 ? "half" : "wrong");
    }

    background: Rectangle {
        radius: 10 * correction.heightRate
        color: "white"
        border.color: "#d3d8dc"
    }

    contentItem: Flickable {
        contentWidth: width
        contentHeight: list.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: list
            width: parent.width
            spacing: 10 * correction.heightRate

            Repeater {
                model: correction.rows
                delegate: Row {
                    readonly property string mark: correction.markOf(modelData)
                    spacing: 10 * correction.widthRate
                    height: 32 * correction.heightRate

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: (index + 1) + "."
                        font.family: Cfg.font_family
                        font.pixelSize: 16 * correction.heightRate
                    }
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: mark !== ""
                        width: 24 * correction.heightRate
                        height: width
                        sourceSize: Qt.size(48, 48)
                        source: mark === "" ? "" : "../images/cloud/" + mark + ".svg"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: mark === "half"
                        text: Logic.text(modelData.score) + "分"
                        color: "#f7a531"
                        font.family: Cfg.font_family
                        font.pixelSize: 15 * correction.heightRate
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: modelData.errorName !== "" && mark !== "right"
                        text: modelData.errorName
                        color: "#f25c54"
                        font.family: Cfg.font_family
                        font.pixelSize: 15 * correction.heightRate
                    }
                }
            }
        }
    }
}
