import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15

// The yardstick window of the home's start-up bench: the login window's Qt imports, nothing else.
Window {
    visible: true
    flags: Qt.FramelessWindowHint | Qt.Window
    width: Screen.width / 1366 * 780
    height: Screen.width / 1366 * 460
    color: "white"
    Button { anchors.centerIn: parent; text: "登录" }
}
