import QtQuick 2.7
import "../Configuration.js" as Cfg

// The white card of a popup tip. Sizes inside are given in the card's design
// units (designWidth x designHeight) and scaled by widthRates / heightRates.
Rectangle {
    id: card

    property real designWidth: 240
    property real designHeight: 152
    readonly property real widthRates: width / designWidth
    readonly property real heightRates: height / designHeight
    readonly property real ratesRates: Math.min(widthRates, heightRates)
    property string title: ""
    property string text: ""
    // Where and how the text line sits, in design units.
    property real textTop: title !== "" ? 52 : 28
    property real textSize: 13
    property color textColor: "#666666"
    // Make the card's inside (and the tip's own, see ShownPart) on its first showing.
    property bool madeOnShow: false

    visible: false
    color: "#ffffff"
    radius: 10 * ratesRates
    clip: true

    ShownPart {
        onFirstShow: card.madeOnShow
        sourceComponent: Item {
            // Swallows clicks that miss the buttons, so nothing under the card reacts.
            MouseArea {
                anchors.fill: parent
            }

            Text {
                id: titleLabel
                visible: card.title !== ""
                y: 18 * card.heightRates
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: card.title
                color: "#222222"
                font.family: Cfg.font_family
                font.bold: true
                font.pixelSize: 17 * card.ratesRates
            }

            Text {
                id: textLabel
                x: 20 * card.widthRates
                y: card.textTop * card.heightRates
                width: parent.width - 40 * card.widthRates
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: card.text
                color: card.textColor
                font.family: Cfg.font_family
                font.pixelSize: card.textSize * card.ratesRates
            }
        }
    }
}
