import QtQuick 2.15
import "../Configuration.js" as Cfg

// A titled row of an answer analysis; hidden while it has nothing to say.
Column {
    id: row

    property real heightRate: 1.0
    property string title
    property string value
    property int textFormat: Text.PlainText
    // long lines are read by dragging sideways
    property bool draggable: true
    property bool hideWhenEmpty: true

    visible: !hideWhenEmpty || value !== ""
    spacing: 4 * heightRate

    Text {
        text: row.title
        color: "#8a93a0"
        font.family: Cfg.font_family
        font.pixelSize: 15 * row.heightRate
    }

    Flickable {
        width: row.width
        height: valueText.height
        contentWidth: valueText.width
        flickableDirection: Flickable.HorizontalFlick
        interactive: row.draggable && valueText.width > width
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Text {
            id: valueText
            text: row.value
            textFormat: row.textFormat
            wrapMode: row.draggable ? Text.NoWrap : Text.Wrap
            width: row.draggable ? implicitWidth : row.width
            font.family: Cfg.font_family
            font.pixelSize: 15 * row.heightRate
        }
    }
}
