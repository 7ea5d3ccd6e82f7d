import QtQuick 2.7

// The leave notice: the headline of who left ("课程结束请", "老师 " + name…)
// with "退出教室", the lesson interrupted, and "确定", which ends the program.
Rectangle {
    id: notice
    property string nameText: ""
    signal confirmed()
    visible: false
    width: 360
    height: 200
    radius: 8
    color: "#ffffff"

    function show(name) {
        nameText = name;
        visible = true;
    }

    Column {
        anchors { top: parent.top; topMargin: 28; horizontalCenter: parent.horizontalCenter }
        spacing: 16
        Text {
            objectName: "headline"
            anchors.horizontalCenter: parent.horizontalCenter
            text: notice.nameText + qsTr("退出教室")
            font.pixelSize: 18
            color: "#222222"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("课程暂时中断，请退出")
            font.pixelSize: 14
            color: "#666666"
        }
    }
    Rectangle {
        objectName: "confirmButton"
        anchors { bottom: parent.bottom; bottomMargin: 20; horizontalCenter: parent.horizontalCenter }
        width: 120; height: 36; radius: 4
        color: "#ff5000"
        Text { anchors.centerIn: parent; text: qsTr("确定"); color: "#ffffff"; font.pixelSize: 14 }
        MouseArea { anchors.fill: parent; onClicked: notice.confirmed() }
    }
}
