import QtQuick 2.15
import "Configuration.js" as Cfg

// "课程表使用说明": how the schedule is read.
LuDialogFrame {
    id: view
    objectName: "lessonDescribe"
    title: "课程表使用说明"
    cardWidth: 420
    cardHeight: 260
    function open() { visible = true; opacity = 1; }
    onCloseClicked: fadeOut.restart()
    Behavior on opacity { NumberAnimation { duration: 500 } }
    NumberAnimation { id: fadeOut; target: view; property: "opacity"; to: 0; duration: 500; onFinished: view.visible = false }
    Column {
        anchors.fill: parent
        spacing: 10
        Repeater {
            model: ["上午、下午、晚上三行，每天一列", "点击课程查看详情并进入教室", "箭头切换上一周或下一周"]
            Row {
                spacing: 8
                Rectangle { width: 10; height: 10; radius: 5; color: Cfg.accentColor; anchors.verticalCenter: parent.verticalCenter }
                Text { text: modelData; color: Cfg.textColor; font.family: Cfg.fontFamily }
            }
        }
    }
}
