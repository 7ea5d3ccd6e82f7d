import QtQuick 2.15
import "Configuration.js" as Cfg

// The "×" of a dialog or window, drawn.
Item {
    id: close
    signal clicked()
    property string glyph: "×"
    width: 28
    height: 28
    Text {
        anchors.centerIn: parent
        text: close.glyph
        color: area.containsMouse ? Cfg.accentColor : Cfg.softTextColor
        font.pixelSize: 22
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: close.clicked()
    }
}
