import QtQuick 2.7
import QtQuick.Window 2.2

// Placeholder classroom window: the board, video strip and tools mount here.
Window {
    id: root
    objectName: "classroomWindow"
    visible: true
    x: fullWidthX
    y: fullHeightY
    width: fullWidth
    height: fullHeight
    title: "groupdesk"
    color: "#f4f6f8"

    Rectangle {
        x: leftWidth; y: 0
        width: root.width - leftWidth - rightWidth; height: root.height
        color: "#ffffff"
        border.color: "#d0d7de"
    }
    Rectangle {
        x: root.width - rightWidth; y: 0
        width: rightWidth; height: root.height
        color: "#2b3440"
    }
}
