import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Controls 2.2
import QtMultimedia 5.9

// The yardstick window of the teacher classroom's start-up bench: its imports, nothing else.
Window {
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    width: Screen.width
    height: Screen.height + 1
    color: "#2b2f3a"
}
