import QtQuick 2.12

// The lesson card: name, time, teacher and room id, set by the window.
Rectangle {
    id: info
    property string lessonName: ""
    property string lessonTime: ""
    property string teacherName: ""
    property string roomId: ""
    readonly property var lines: ["课节名称：" + lessonName, "上课时段：" + lessonTime,
                                  "授课老师：" + teacherName, "教室ID：    " + roomId]

    width: 320
    height: column.height + 40
    radius: 6
    color: "#ffffff"
    visible: false

    Column {
        id: column
        x: 20
        y: 20
        spacing: 10
        Repeater {
            model: info.lines
            Text { text: modelData; font.pixelSize: 14; color: "#333333" }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: info.visible = false
    }
}
