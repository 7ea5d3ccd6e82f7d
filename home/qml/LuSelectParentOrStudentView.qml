import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// The role choice after the first login of a new user; closing counts as "学生".
LuDialogFrame {
    id: view
    objectName: "roleView"
    title: "选择身份"
    cardWidth: 360
    cardHeight: 240
    property alias studentChosen: studentChoice.checked
    signal chosen(bool isStudent)

    function open() {
        studentChoice.checked = true;
        visible = true;
    }
    function choose(isStudent) {
        visible = false;
        chosen(isStudent);
    }
    onCloseClicked: choose(true)

    Column {
        anchors.fill: parent
        spacing: 14
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 30
            RadioButton { id: studentChoice; objectName: "studentChoice"; text: "学生"; checked: true }
            RadioButton { id: parentChoice; objectName: "parentChoice"; text: "家长" }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "选定身份后可在“设置”菜单切换身份"
            color: Cfg.softTextColor
            font.family: Cfg.fontFamily
            font.pixelSize: Cfg.fontSizeSmall
        }
        LuButton {
            objectName: "roleConfirm"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "确定"
            onClicked: view.choose(studentChoice.checked)
        }
    }
}
