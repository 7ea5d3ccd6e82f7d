import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Controls 2.2
import QtMultimedia 5.9

// The yardstick window of the sit-in classroom's start-up bench: its Qt imports, nothing else.
Window {
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    width: Screen.width
    height: Screen.height
    color: "#3c3c3e"
}
