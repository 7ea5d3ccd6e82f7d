import QtQuick 2.7
import QtQuick.Controls 2.2
import "Configuration.js" as Cfg

// A drop-down list in the classroom's combo-box style: the chosen text over
// a light field, the open list below it, the hovered entry in the accent colour.
ComboBox {
    id: combo
    objectName: "luComboBoxControl2"
    // Scale of the classroom's 1440 x 900 design.
    property real rate: 1.0
    property color fontColor: Cfg.COMBOX_FONT_COLOR
    property color hoverColor: Cfg.COMBOX_FONT_HOVER

    implicitWidth: 200 * rate
    implicitHeight: 32 * rate
    font.family: Cfg.COMBOX_FAMILY
    font.pixelSize: Cfg.COMBOX_FONTSIZIE * rate

    background: Rectangle {
        color: Cfg.COMBOX_BACK_COLOR
        border.color: Cfg.COMBOX_BODER_COLOR
        border.width: 1
        radius: 4 * combo.rate
    }

    contentItem: Text {
        leftPadding: 8 * combo.rate
        rightPadding: combo.indicator.width + 4 * combo.rate
        text: combo.displayText
        font: combo.font
        color: combo.fontColor
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    indicator: Text {
        x: combo.width - width - 8 * combo.rate
        y: (combo.height - height) / 2
        text: combo.popup.visible ? "▲" : "▼"
        color: Cfg.COMBOX_BODER_COLOR
        font.pixelSize: 10 * combo.rate
    }

    delegate: ItemDelegate {
        width: combo.width
        height: combo.height
        highlighted: combo.highlightedIndex === index
        contentItem: Text {
            text: combo.textRole ? (Array.isArray(combo.model) ? modelData[combo.textRole] : model[combo.textRole]) : modelData
            font: combo.font
            color: hovered || highlighted ? combo.hoverColor : combo.fontColor
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { color: Cfg.COMBOX_BACK_COLOR }
    }

    popup: Popup {
        y: combo.height
        width: combo.width
        implicitHeight: Math.min(contentItem.implicitHeight, 6 * combo.height) + 2
        padding: 1
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: combo.popup.visible ? combo.delegateModel : null
            currentIndex: combo.highlightedIndex
        }
        background: Rectangle {
            color: Cfg.COMBOX_BACK_COLOR
            border.color: Cfg.COMBOX_BODER_COLOR
        }
    }
}
