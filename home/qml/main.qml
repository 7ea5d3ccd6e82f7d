import QtQuick 2.15
import QtQuick.Window 2.15

// The home window; its screens arrive with the login and lesson pages.
Window {
    id: mainWindow
    visible: true
    width: 960
    height: 600
    color: "#f4f6fa"

    Text {
        anchors.centerIn: parent
        text: appversion
        color: "#7a8290"
        font.pixelSize: 14
    }
}
