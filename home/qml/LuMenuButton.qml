import QtQuick 2.15
import "Configuration.js" as Cfg

// One text of a menu, with a separator line below it unless `separator` is false.
Item {
    id: entry
    property string text: ""
    property bool separator: true
    signal clicked()
    width: 140
    height: 40
    Text {
        anchors.centerIn: parent
        text: entry.text
        color: area.containsMouse ? Cfg.accentColor : Cfg.textColor
        font.family: Cfg.fontFamily
        font.pixelSize: Cfg.fontSizeNormal
    }
    Rectangle {
        visible: entry.separator
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 20
        height: 1
        color: Cfg.lineColor
    }
    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; onClicked: entry.clicked() }
}
