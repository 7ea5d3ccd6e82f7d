import QtQuick 2.12
import "qrc:/classroom/qml/tips" as Tips
import "qrc:/classroom/qml/Configuration.js" as Cfg

// One prompt of the teacher's prompt layer on the classroom's tip card: a
// title, a text, and up to two buttons, a moving bar in their place or a
// close mark. Sizes are the card's design units (240 x 154).
Tips.PopupCard {
    id: card

    property string leftText: ""
    property string rightText: ""
    // The moving bar instead of the buttons (a wait of unknown length); one pass takes barPassMs.
    property bool barShown: false
    property int barPassMs: 3000
    property bool closeShown: false

    signal leftClicked()
    signal rightClicked()
    signal closeClicked()

    designWidth: 240
    designHeight: 154
    textTop: title !== "" ? 52 : 40
    textSize: 14
    textColor: "#222222"

    Tips.ShownPart {
        onFirstShow: card.madeOnShow
        sourceComponent: Item {
            Tips.PopupButton {
                objectName: "leftButton"
                visible: card.leftText !== "" && !card.barShown
                x: 20 * card.widthRates
                y: 104 * card.heightRates
                width: 95 * card.widthRates
                height: 32 * card.heightRates
                rate: card.ratesRates
                primary: false
                text: card.leftText
                onClicked: card.leftClicked()
            }

            Tips.PopupButton {
                objectName: "rightButton"
                visible: card.rightText !== "" && !card.barShown
                x: (card.leftText !== "" ? 125 : 20) * card.widthRates
                y: 104 * card.heightRates
                width: (card.leftText !== "" ? 95 : 200) * card.widthRates
                height: 32 * card.heightRates
                rate: card.ratesRates
                text: card.rightText
                onClicked: card.rightClicked()
            }

            Rectangle {
                id: track
                objectName: "bar"
                visible: card.barShown
                x: 20 * card.widthRates
                y: 114 * card.heightRates
                width: 200 * card.widthRates
                height: 6 * card.heightRates
                radius: height / 2
                color: "#eeeeee"
                clip: true

                Rectangle {
                    id: runner
                    width: parent.width * 0.3
                    height: parent.height
                    radius: height / 2
                    color: "#ff5000"
                    NumberAnimation on x {
                        running: track.visible && card.visible
                        loops: Animation.Infinite
                        from: -runner.width
                        to: track.width
                        duration: card.barPassMs
                    }
                }
            }

            Text {
                objectName: "closeMark"
                visible: card.closeShown
                anchors.right: parent.right
                anchors.rightMargin: 10 * card.widthRates
                y: 6 * card.heightRates
                text: "×"
                color: "#999999"
                font.family: Cfg.font_family
                font.pixelSize: 20 * card.ratesRates
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6 * card.ratesRates
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.closeClicked()
                }
            }
        }
    }
}
