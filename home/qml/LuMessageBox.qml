import QtQuick 2.15
import "Configuration.js" as Cfg

// An error answer of the platform, shown until "确定".
LuDialogFrame {
    id: view
    objectName: "messageBox"
    cardWidth: 340
    cardHeight: 190
    showClose: false
    property alias text: messageText.text

    function show(text) {
        messageText.text = text;
        visible = true;
    }

    Column {
        anchors.fill: parent
        spacing: 24
        Text {
            id: messageText
            objectName: "messageBoxText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Cfg.textColor
            font.family: Cfg.fontFamily
            font.pixelSize: Cfg.fontSizeNormal
        }
        LuButton { objectName: "messageBoxOk"; anchors.horizontalCenter: parent.horizontalCenter; text: "确定"; onClicked: view.visible = false }
    }
}
