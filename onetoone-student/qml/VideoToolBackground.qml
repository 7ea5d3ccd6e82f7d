import QtQuick 2.7

// The video panel: enters the channel when the class starts, repeats the
// own camera and microphone state once a minute, answers the channel's
// results through the board, starts the leave flow and reacts to the
// teacher leaving.
Rectangle {
    id: videoToolBackground
    property var board: null
    property var channel: null
    property var curriculum: null
    property var popup: null
    property var exitDialog: null
    property var confirmDialog: null
    property int tickMs: 10000
    property int pingValue: 3
    property int ticks: 0
    property int subjectId: -1
    property int lessonType: -1
    property int applicationType: 0
    readonly property string lessonBadge: subjectId === 0 ? "demo" : (lessonType === 10 ? "ordered" : "trial")
    signal stayDialogRequested()
    signal leaveNotice(string headline)
    color: "#28282a"

    Component.onCompleted: {
        if (curriculum) {
            subjectId = curriculum.subjectId;
            lessonType = curriculum.lessonType;
            applicationType = curriculum.applicationType;
        }
    }

    function sendOwnState() {
        if (board && curriculum)
            board.setOperationVideoOrAudio("0", curriculum.getUserCamcera("0"), curriculum.getUserPhone("0"), pingValue);
    }

    function startClass() {
        if (channel)
            channel.initVideoChancel();
        ticks = 0;
        minuteTimer.restart();
    }

    function stopClassTimer() { minuteTimer.stop(); }

    function changeChannel() {
        if (channel)
            channel.changeChanncel();
        sendOwnState();
    }

    function closeClicked() {
        var type = curriculum ? curriculum.getCurrentUserType() : "";
        if (type === "A") {
            if (curriculum.justTeacherOnline()) {
                if (exitDialog) {
                    exitDialog.applicationType = applicationType;
                    exitDialog.lessonType = lessonType;
                    exitDialog.open();
                }
            } else if (popup) {
                popup.endProgram();
            }
        } else if (confirmDialog) {
            confirmDialog.visible = true;
        }
    }

    // The tip for a user whose link dropped, and for one who left ("" none).
    function dropTip(isTeacher, name) {
        return (isTeacher ? qsTr("老师 ") : qsTr("学生 ")) + name + qsTr(" 掉线");
    }
    function exitTip(userType, name) {
        return userType === "B" ? qsTr("学生 ") + name + qsTr(" 退出教室") : "";
    }

    function teacherLeft(name) {
        var type = curriculum ? curriculum.getCurrentUserType() : "";
        if (type !== "A") {
            leaveNotice(qsTr("老师 ") + name + " ");
            return;
        }
        if (curriculum.justHasTeacherInRoom())
            return;
        if (channel)
            channel.setStayInclassroom();
        stayDialogRequested();
    }

    Timer {
        id: minuteTimer
        interval: videoToolBackground.tickMs
        repeat: true
        onTriggered: {
            videoToolBackground.ticks += 1;
            if (videoToolBackground.ticks % 6 === 0)
                videoToolBackground.sendOwnState();
        }
    }

    Connections {
        target: videoToolBackground.channel
        ignoreUnknownSignals: true
        function onCreateRoomSucess() {
            if (videoToolBackground.board)
                videoToolBackground.board.creatRoomSuccess();
            var c = videoToolBackground.curriculum;
            if (!c)
                return;
            videoToolBackground.channel.closeAudio(c.getUserPhone("0") === "1" ? "1" : "0");
            videoToolBackground.channel.closeVideo(c.getUserCamcera("0") === "1" ? "1" : "0");
        }
        function onCreateRoomFail() {
            if (videoToolBackground.board)
                videoToolBackground.board.creatRoomFail();
        }
        function onSigRequestVideoSpan() {
            if (videoToolBackground.board)
                videoToolBackground.board.slotRequestVideoSpan();
        }
    }
    Connections {
        target: videoToolBackground.board
        ignoreUnknownSignals: true
        function onSigVideoSpan(videoSpan) {
            if (videoToolBackground.channel)
                videoToolBackground.channel.enterChannelV2(videoSpan);
        }
    }

    Text {
        anchors { top: parent.top; horizontalCenter: parent.horizontalCenter; topMargin: 8 }
        text: videoToolBackground.lessonBadge === "demo" ? qsTr("演示课")
              : (videoToolBackground.lessonBadge === "ordered" ? qsTr("订单课") : qsTr("试听课"))
        color: "#ffffff"
    }
    Rectangle {
        anchors { top: parent.top; right: parent.right; margins: 6 }
        width: 24; height: 24; radius: 12
        color: "#ff5000"
        Text { anchors.centerIn: parent; text: "×"; color: "#ffffff" }
        MouseArea { anchors.fill: parent; onClicked: videoToolBackground.closeClicked() }
    }
}
