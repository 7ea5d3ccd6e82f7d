import QtQuick 2.15
import QtQuick.Controls 2.15
import "Configuration.js" as Cfg

// The home's combo box (device choices, list filters).
ComboBox {
    id: box
    font.family: Cfg.fontFamily
    font.pixelSize: Cfg.fontSizeSmall
    implicitHeight: 32
    background: Rectangle {
        radius: 4
        color: Cfg.panelColor
        border.color: box.activeFocus ? Cfg.accentColor : Cfg.lineColor
    }
}
