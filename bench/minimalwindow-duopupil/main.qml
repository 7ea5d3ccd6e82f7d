import QtQuick 2.7
import QtQuick.Window 2.2

// The yardstick window of the student classroom's start-up bench: its imports, nothing else.
Window {
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    width: Screen.width
    height: Screen.height + 1
    color: "#3c3c3e"
}
