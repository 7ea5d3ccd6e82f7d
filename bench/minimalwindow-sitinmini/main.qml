import QtQuick 2.15
import QtQuick.Window 2.12
import QtQuick.Controls 2.15
import QtQuick.Dialogs 1.3
import QtMultimedia 5.9 as QtMultimedia

// The yardstick window of the observer classroom's start-up bench: its Qt imports, nothing else.
Window {
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    width: Screen.width
    height: Screen.height + 1
    color: "#f0f0f0"
}
