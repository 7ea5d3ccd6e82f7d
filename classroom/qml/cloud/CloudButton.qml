import QtQuick 2.15
import "../Configuration.js" as Cfg

// The flat button of the cloud-class views: a text, an optional icon.
Rectangle {
    id: button

    property real heightRate: 1.0
    property alias text: label.text
    property string iconSource: ""
    property bool primary: false

    signal clicked()

    implicitWidth: content.width + 28 * heightRate
    implicitHeight: 36 * heightRate
    radius: height / 2
    opacity: enabled ? 1.0 : 0.45
    color: primary ? (mouse.pressed ? "#3a78d8" : "#4d90fe") : (mouse.pressed ? "#e9eef5" : "white")
    border.color: primary ? "transparent" : "#4d90fe"

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6 * button.heightRate
        Image {
            visible: button.iconSource !== ""
            source: button.iconSource
            width: 20 * button.heightRate
            height: width
            sourceSize: Qt.size(48, 48)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            color: button.primary ? "white" : "#4d90fe"
            font.family: Cfg.font_family
            font.pixelSize: 15 * button.heightRate
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
