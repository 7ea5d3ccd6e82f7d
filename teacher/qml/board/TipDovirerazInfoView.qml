import QtQuick 2.12
import QtQuick.Window 2.2
import "qrc:/classroom/qml/Configuration.js" as Cfg

// The lesson card: name, time, teacher and room id, set by the window; a
// click puts it away.
Rectangle {
    id: info
    property string lessonName: ""
    property string lessonTime: ""
    property string teacherName: ""
    property string roomId: ""
    property real unit: Screen.width * 0.8 / 966.0 / 1.5337
    readonly property var lines: ["课节名称：" + lessonName, "上课时段：" + lessonTime,
                                  "授课老师：" + teacherName, "教室ID：    " + roomId]

    width: 300 * unit
    height: column.height + 40 * unit
    radius: 10 * unit
    color: "#ffffff"
    border.color: "#e3e3e3"
    visible: false

    Column {
        id: column
        x: 20 * info.unit
        y: 20 * info.unit
        width: parent.width - 40 * info.unit
        spacing: 10 * info.unit
        Repeater {
            model: info.lines
            Text {
                width: column.width
                elide: Text.ElideRight
                text: modelData
                color: index === 0 ? "#222222" : "#666666"
                font.family: Cfg.font_family
                font.bold: index === 0
                font.pixelSize: 14 * info.unit
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: info.visible = false
    }
}
