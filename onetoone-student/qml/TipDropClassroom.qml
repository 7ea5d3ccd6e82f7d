import QtQuick 2.7

// The lesson's own student leaving while the teacher is there: a temporary
// leave, or the end of the lesson (not offered for a standard trial lesson).
Rectangle {
    id: tipDropClassroom
    property var board: null
    property int applicationType: 0
    property int lessonType: -1
    property int choice: 1
    property string sentText: ""
    readonly property bool endChoiceVisible: !(applicationType === 1 && lessonType === 0)
    readonly property string title: qsTr("退出教室")
    readonly property string choiceText: choice === 1 ? qsTr("课程尚未结束，确认退出？")
                                                      : qsTr("课程结束后无法再次回到教室，确认退出？")
    width: 420
    height: 240
    radius: 8
    color: "#ffffff"
    visible: false

    function open() {
        choice = 1;
        sentText = "";
        visible = true;
    }

    function confirm() {
        if (choice === 1) {
            if (board)
                board.selectWidgetType(1);
            sentText = qsTr("正在向老师请假离开...");
        } else {
            sentText = qsTr("正在向老师请求结束课程...");
            if (board)
                board.setSendEndLessonRequest();
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 14
        Text { text: tipDropClassroom.title; font.pixelSize: 20; color: "#333333" }
        Row {
            spacing: 20
            Text {
                text: qsTr("临时退出")
                color: tipDropClassroom.choice === 1 ? "#ff5000" : "#666666"
                MouseArea { anchors.fill: parent; onClicked: tipDropClassroom.choice = 1 }
            }
            Text {
                visible: tipDropClassroom.endChoiceVisible
                text: qsTr("课程结束")
                color: tipDropClassroom.choice === 2 ? "#ff5000" : "#666666"
                MouseArea { anchors.fill: parent; onClicked: tipDropClassroom.choice = 2 }
            }
        }
        Text { text: tipDropClassroom.sentText === "" ? tipDropClassroom.choiceText : tipDropClassroom.sentText; color: "#666666" }
        Text {
            text: qsTr("确定")
            color: "#ff5000"
            MouseArea { anchors.fill: parent; onClicked: tipDropClassroom.confirm() }
        }
    }
    Text {
        anchors { right: parent.right; top: parent.top; margins: 10 }
        text: "×"
        MouseArea { anchors.fill: parent; onClicked: tipDropClassroom.visible = false }
    }
}
