import QtQuick 2.7
import QtQuick.Window 2.2

// The student's classroom window; its views come with the lesson.
Window {
    id: classroomWindow
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    width: fullWidths
    height: fullHeights + 1
    title: qsTr("学生端教室")
    color: "#3c3c3e"

    Text {
        anchors.centerIn: parent
        text: qsTr("进入教室中…")
        color: "#ffffff"
        font.pixelSize: 24
    }
}
