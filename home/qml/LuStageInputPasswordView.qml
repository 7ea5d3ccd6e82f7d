import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// The access prompt of the hidden environment page; the code is a setting.
LuDialogFrame {
    id: prompt
    objectName: "stagePrompt"
    cardWidth: 320
    cardHeight: 190
    property string accessCode: typeof stagePageAccessCode === "undefined" ? "" : stagePageAccessCode
    property alias hint: hintText.visible
    signal accepted()

    function open() {
        input.text = "";
        hintText.visible = false;
        visible = true;
        input.forceActiveFocus();
    }
    function check() {
        var ok = accessCode !== "" && input.text === accessCode;
        input.text = "";
        if (ok) {
            visible = false;
            accepted();
        } else {
            hintText.visible = true;
        }
    }
    onCloseClicked: { input.text = ""; visible = false; }

    Column {
        anchors.fill: parent
        spacing: 10
        TextField {
            id: input
            objectName: "stageCode"
            width: parent.width
            echoMode: TextInput.Password
            onAccepted: prompt.check()
        }
        Text {
            id: hintText
            objectName: "stageHint"
            visible: false
            text: "请您输入正确的密码!"
            color: Cfg.errorColor
            font.family: Cfg.fontFamily
        }
        LuButton { objectName: "stageCodeOk"; anchors.horizontalCenter: parent.horizontalCenter; text: "确定"; onClicked: prompt.check() }
    }
}
