import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// The leave request for one lesson: the rules on first use, the question by
// the free leaves left, the reason, and the result.
LuDialogFrame {
    id: view
    objectName: "askForLeave"
    title: "请假"
    cardWidth: 400
    cardHeight: 320
    property var host: null
    property var account: null
    property string lessonId: ""
    property bool within24Hours: false
    property bool yearUsedUp: false
    property int hourCount: 0
    // "rules", "question", "reason" or "done".
    property string stage: ""
    property string question: ""
    property string resultText: ""
    readonly property bool usesUpFree: within24Hours ? hourCount <= 0 : yearUsedUp
    readonly property string usedUpQuestion: "您的免费请假次数已用\n完，如请假将扣除本次\n课程课时数，是否还要\n继续请假？"
    signal askForLeaveSuccess()

    function open(id, soon) {
        lessonId = id === undefined || id === null ? "" : String(id);
        within24Hours = soon;
        yearUsedUp = false;
        hourCount = 0;
        var count = account ? account.getLeaveLastCount() : ({});
        if (count && count.remainCountYear !== undefined) {
            yearUsedUp = Number(count.remainCountYear) <= 0;
            hourCount = Number(count.remainCountHour);
            if (!isFinite(hourCount))
                hourCount = 0;
        }
        reason.text = "";
        visible = true;
        if (host && !host.isAskForLeaveViewHasBeShowed)
            stage = "rules";
        else
            ask();
    }
    function ask() {
        if (within24Hours)
            question = hourCount <= 0 ? usedUpQuestion : "您的免费请假次数还剩下" + hourCount + "次，是否继续请假？";
        else
            question = yearUsedUp ? usedUpQuestion : "您正在执行请假操作，请假成功之后将无法撤销请假，确定还要请假吗？";
        stage = "question";
    }
    function rulesRead() {
        if (host) {
            host.isAskForLeaveViewHasBeShowed = true;
            host.saveCachedFlags();
        }
        ask();
    }
    function submit() {
        if (reason.text.length < 1)
            return;
        var result = account ? account.insertLeave(lessonId, reason.text) : 0;
        if (Number(result) === 1) {
            resultText = usesUpFree ? "您已经请假成功，系统已扣除本次课时数" : "您已经请假成功，请联系班主任安排补课时间！";
            stage = "done";
        } else {
            visible = false;
        }
    }
    onCloseClicked: visible = false

    Column {
        objectName: "leaveRules"
        anchors.fill: parent
        visible: view.stage === "rules"
        spacing: 8
        Repeater {
            model: ["• 学员如需请假，请提前24小时\n提交请假申请。",
                    "• 学员在距离上课不足24小时提\n交请假，如剩余免费次数大于零\n则请假不扣课时数，如免费次数\n用完则扣除本次请假课程的课时数。",
                    "• 请假后，如需销假，请及时联系班主任或任课老师。"]
            Text { width: parent.width; wrapMode: Text.Wrap; text: modelData; font.family: Cfg.fontFamily; color: Cfg.textColor; font.pixelSize: Cfg.fontSizeSmall }
        }
        LuButton { objectName: "leaveRulesOk"; anchors.horizontalCenter: parent.horizontalCenter; text: "知道了"; onClicked: view.rulesRead() }
    }
    Column {
        anchors.fill: parent
        visible: view.stage === "question"
        spacing: 30
        Text {
            objectName: "leaveQuestion"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: view.question
            font.family: Cfg.fontFamily
            color: Cfg.textColor
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            LuButton { objectName: "leaveCancel"; text: "取消"; color: "#b0b6c0"; onClicked: view.visible = false }
            LuButton { objectName: "leaveYes"; text: "确定"; onClicked: view.stage = "reason" }
        }
    }
    Column {
        anchors.fill: parent
        visible: view.stage === "reason"
        spacing: 8
        Text { text: "请假原因"; font.family: Cfg.fontFamily; color: Cfg.textColor }
        TextArea {
            id: reason
            objectName: "leaveReason"
            width: parent.width
            height: 110
            placeholderText: "请输入请假原因"
            wrapMode: TextEdit.Wrap
            background: Rectangle { border.color: Cfg.lineColor; radius: 4 }
            onTextChanged: if (length > 50) {
                text = text.substring(0, 49);
                cursorPosition = text.length;
            }
        }
        Text { objectName: "leaveCounter"; anchors.right: parent.right; text: reason.length + "/50"; color: Cfg.softTextColor; font.family: Cfg.fontFamily }
        LuButton { objectName: "leaveSubmit"; anchors.horizontalCenter: parent.horizontalCenter; text: "确定"; enabled: reason.length >= 1; onClicked: view.submit() }
    }
    Column {
        anchors.fill: parent
        visible: view.stage === "done"
        spacing: 30
        Text { objectName: "leaveResult"; width: parent.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter; text: view.resultText; font.family: Cfg.fontFamily; color: Cfg.textColor }
        LuButton {
            objectName: "leaveDone"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "确定"
            onClicked: { view.visible = false; view.askForLeaveSuccess(); }
        }
    }
}
