import QtQuick 2.12

// The teacher's problem report: ten fixed texts, one click sends one.
Rectangle {
    id: feedback
    readonly property var problems: ["耳机有杂音", "听不见学生声音", "学生听不见我的声音", "摄像头有异常,看不到画面",
                                     "翻不动课件", "严重卡顿", "有延迟", "学生卡进卡出教室", "请IT人员立刻与我联系",
                                     "请课后与我联系"]
    signal sigFeedbackInfo(string text)

    width: 260
    height: column.height + 20
    radius: 6
    visible: false

    function choose(index) {
        sigFeedbackInfo(problems[index]);
        visible = false;
    }

    Column {
        id: column
        x: 10
        y: 10
        spacing: 6
        Repeater {
            model: feedback.problems
            Text { text: modelData; MouseArea { anchors.fill: parent; onClicked: feedback.choose(index) } }
        }
    }
}
