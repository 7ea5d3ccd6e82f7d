import QtQuick 2.7
import "../Configuration.js" as Cfg

// A 300 x 225 tip: a picture, one line under it and, when closable, a close
// mark in the top right corner.
Rectangle {
    id: tip

    readonly property real widthRates: width / 300
    readonly property real heightRates: height / 225
    readonly property real ratesRates: Math.min(widthRates, heightRates)
    property url source
    property string text
    property bool closable: false
    // Make the picture, the line and the close mark on the first showing.
    property bool madeOnShow: false

    signal closeClicked()

    visible: false
    color: "#ffffff"
    radius: 12 * ratesRates
    clip: true

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            MouseArea {
                anchors.fill: parent
            }

            Image {
                id: picture
                anchors.horizontalCenter: parent.horizontalCenter
                y: 40 * tip.heightRates
                width: 150 * tip.ratesRates
                height: 110 * tip.ratesRates
                fillMode: Image.PreserveAspectFit
                smooth: true
                source: tip.source
            }

            Text {
                id: label
                anchors.horizontalCenter: parent.horizontalCenter
                y: 170 * tip.heightRates
                width: parent.width - 30 * tip.widthRates
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: tip.text
                color: "#222222"
                font.family: Cfg.font_family
                font.pixelSize: 16 * tip.ratesRates
            }

            Image {
                objectName: "closeButton"
                visible: tip.closable
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 10 * tip.ratesRates
                width: 20 * tip.ratesRates
                height: width
                source: "../images/cr_btn_closetwo.png"

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onReleased: tip.closeClicked()
                }
            }
        }
    }
}
