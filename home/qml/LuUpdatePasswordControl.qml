import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// The password change; the current password must be the one typed at login.
LuDialogFrame {
    id: view
    objectName: "passwordView"
    title: "修改密码"
    cardWidth: 380
    cardHeight: 330
    property string expectedPassword: ""
    property alias message: messageText.text
    signal updatePassword(string oldPassword, string newPassword)

    function open(typedPassword) {
        expectedPassword = typedPassword;
        currentField.text = "";
        newField.text = "";
        repeatField.text = "";
        message = "";
        visible = true;
    }
    function checkCurrent() {
        if (currentField.text !== expectedPassword) {
            message = "当前密码不正确";
            return false;
        }
        return true;
    }
    function confirm() {
        if (newField.text === "") {
            message = "请输入新密码";
            return;
        }
        if (!checkCurrent())
            return;
        if (repeatField.text === "") {
            message = "请再次输入新密码";
            return;
        }
        if (repeatField.text !== newField.text) {
            message = "再次输入密码不一致!";
            return;
        }
        message = "";
        visible = false;
        updatePassword(currentField.text, newField.text);
    }
    onCloseClicked: visible = false

    Column {
        anchors.fill: parent
        spacing: 10
        TextField {
            id: currentField
            objectName: "currentPassword"
            width: parent.width
            placeholderText: "请输入当前密码"
            echoMode: TextInput.Password
            onActiveFocusChanged: if (!activeFocus && view.visible) view.checkCurrent()
        }
        TextField {
            id: newField
            objectName: "newPassword"
            width: parent.width
            placeholderText: "请输入新密码"
            echoMode: TextInput.Password
        }
        TextField {
            id: repeatField
            objectName: "repeatPassword"
            width: parent.width
            placeholderText: "请再次输入新密码"
            echoMode: TextInput.Password
        }
        Text {
            id: messageText
            objectName: "passwordMessage"
            color: Cfg.errorColor
            font.family: Cfg.fontFamily
            font.pixelSize: Cfg.fontSizeSmall
        }
        LuButton {
            objectName: "passwordConfirm"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "确认"
            onClicked: view.confirm()
        }
    }
}
