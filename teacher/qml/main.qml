import QtQuick 2.12
import QtQuick.Window 2.12

// The teacher's window: the board area between the two columns.
Window {
    id: mainWindow
    visible: true
    x: 0
    y: 0
    width: fullWidths
    height: fullHeights
    color: "#2b2f3a"
    title: qsTr("grouplead")

    Rectangle {
        x: leftWidthX
        y: leftWidthY
        width: leftMidWidth
        height: leftMidHeight
        radius: 6
        color: "#3a3f4d"
    }

    Rectangle {
        objectName: "board"
        x: midWidthX
        y: midHeightY
        width: midWidth
        height: midHeight
        color: "#ffffff"
    }

    Rectangle {
        x: rightWidthX
        y: rightWidthY
        width: rightWidth
        height: rightHeight
        color: "#353a47"
    }
}
