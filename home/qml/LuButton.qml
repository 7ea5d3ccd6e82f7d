import QtQuick 2.15
import "Configuration.js" as Cfg

// A clickable picture with a normal and a pressed form; without pictures a
// drawn text button.
Item {
    id: button
    property string imageUrl: ""
    property string pressedImageUrl: ""
    property string text: ""
    property color color: Cfg.accentColor
    property color textColor: "white"
    property int fontSize: Cfg.fontSizeNormal
    signal clicked()

    implicitWidth: 100
    implicitHeight: 36
    opacity: enabled ? 1.0 : 0.5

    Image {
        anchors.fill: parent
        visible: button.imageUrl !== ""
        source: area.pressed && button.pressedImageUrl !== "" ? button.pressedImageUrl : button.imageUrl
    }
    Rectangle {
        anchors.fill: parent
        visible: button.imageUrl === ""
        radius: height / 2
        color: !button.enabled ? Cfg.disabledColor : area.pressed ? Qt.darker(button.color, 1.1) : button.color
        Text {
            anchors.centerIn: parent
            text: button.text
            color: button.textColor
            font.family: Cfg.fontFamily
            font.pixelSize: button.fontSize
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
