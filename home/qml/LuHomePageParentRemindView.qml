import QtQuick 2.15
import "Configuration.js" as Cfg

// The one-time explanation for parents.
LuDialogFrame {
    id: view
    objectName: "parentRemind"
    cardWidth: 340
    cardHeight: 180
    showClose: false
    signal understood()
    Column {
        anchors.fill: parent
        spacing: 26
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "在孩子上课时，您可以进入教室旁听"
            color: Cfg.textColor
            font.family: Cfg.fontFamily
            font.pixelSize: Cfg.fontSizeNormal
        }
        LuButton {
            objectName: "parentRemindOk"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "知道了"
            onClicked: { view.visible = false; view.understood(); }
        }
    }
}
