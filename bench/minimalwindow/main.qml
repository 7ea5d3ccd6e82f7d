import QtQuick 2.15
import QtQuick.Window 2.2
import QtQuick.Controls 2.15
import QtQuick.Dialogs 1.3
import QtMultimedia 5.9 as QtMultimedia
import QtWebEngine 1.10
import QtWebChannel 1.0

// The same Qt modules as the classroom window imports, and nothing else.
Window {
    visible: true
    width: Screen.width
    height: Screen.height + 1
    color: "#eef1f5"

    Rectangle {
        anchors.centerIn: parent
        width: parent.width / 2
        height: parent.height / 2
        color: "white"
    }
}
