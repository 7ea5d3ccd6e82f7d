import QtQuick 2.7

// Any other student leaving: one confirmation, then the end.
Rectangle {
    id: tipExitClassroomItem
    property var popup: null
    readonly property string title: qsTr("退出教室")
    readonly property string text: qsTr("课程尚未结束，确定退出？")
    width: 380
    height: 200
    radius: 8
    color: "#ffffff"
    visible: false

    function confirm() {
        visible = false;
        if (popup)
            popup.endProgram();
    }

    Column {
        anchors.centerIn: parent
        spacing: 16
        Text { text: tipExitClassroomItem.title; font.pixelSize: 20 }
        Text { text: tipExitClassroomItem.text; color: "#666666" }
        Row {
            spacing: 40
            Text { text: qsTr("确定"); color: "#ff5000"; MouseArea { anchors.fill: parent; onClicked: tipExitClassroomItem.confirm() } }
            Text { text: qsTr("取消"); MouseArea { anchors.fill: parent; onClicked: tipExitClassroomItem.visible = false } }
        }
    }
}
