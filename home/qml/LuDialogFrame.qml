import QtQuick 2.15
import "Configuration.js" as Cfg

// The white card of the home's dialogs over a dimmed window; its clicks stop here.
Item {
    id: frame
    property string title: ""
    property real cardWidth: 400
    property real cardHeight: 260
    property bool showClose: true
    default property alias content: body.data
    signal closeClicked()

    anchors.fill: parent
    visible: false
    z: 100

    Rectangle {
        anchors.fill: parent
        color: "#66000000"
        MouseArea { anchors.fill: parent; onWheel: wheel.accepted = true }
    }
    Rectangle {
        id: card
        width: frame.cardWidth
        height: frame.cardHeight
        anchors.centerIn: parent
        radius: Cfg.dialogRadius
        color: Cfg.panelColor
        Text {
            id: titleText
            anchors.top: parent.top
            anchors.topMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            text: frame.title
            visible: text !== ""
            color: Cfg.textColor
            font.family: Cfg.fontFamily
            font.pixelSize: Cfg.fontSizeTitle
        }
        LuCloseButton {
            objectName: "dialogClose"
            visible: frame.showClose
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            onClicked: frame.closeClicked()
        }
        Item {
            id: body
            anchors.fill: parent
            anchors.topMargin: titleText.visible ? 52 : 20
            anchors.margins: 20
        }
    }
}
