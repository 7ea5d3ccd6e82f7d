import QtQuick 2.15
import "Configuration.js" as Cfg

// Leaving a small-group classroom page inside the window.
LuDialogFrame {
    id: view
    objectName: "exitClassroomTips"
    cardWidth: 320
    cardHeight: 170
    showClose: false
    signal cancelConfirm()
    signal confirmed()
    Column {
        anchors.fill: parent
        spacing: 30
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "您确认要退出吗？"; font.family: Cfg.fontFamily; color: Cfg.textColor; font.pixelSize: Cfg.fontSizeTitle }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            LuButton { objectName: "exitClassroomCancel"; text: "取消"; color: "#b0b6c0"; onClicked: { view.visible = false; view.cancelConfirm(); } }
            LuButton { objectName: "exitClassroomOk"; text: "确定"; onClicked: { view.visible = false; view.confirmed(); } }
        }
    }
}
