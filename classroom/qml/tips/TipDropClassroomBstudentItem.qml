import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// Tells a B student that the lesson is over.
Rectangle {
    id: tip

    property real widthRates: width / 240
    property real heightRates: height / 137
    property real ratesRates: Math.min(widthRates, heightRates)
    property string exitName: ""
    // The wording and look a program may give the notice.
    property string message: "本次课程已经结束!"
    property string buttonText: "确认"
    property real messagePixelSize: 18
    property color messageColor: "#222222"
    property real cornerRadius: 12
    property color background: "#ffffff"
    // Make the inside on the first showing (ShownPart).
    property bool madeOnShow: false

    signal sigExitRoom()

    width: 240 * Screen.width / 1440
    height: 137 * Screen.width / 1440
    color: tip.background
    radius: tip.cornerRadius * ratesRates

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            Text {
                objectName: "exitNameText"
                visible: false
                x: 25 * tip.widthRates; y: 16 * tip.heightRates
                width: 212 * tip.widthRates; height: 40 * tip.heightRates
                text: tip.exitName + "退出教室"
                color: "#222222"
                font.bold: true
                font.family: Cfg.font_family
                font.pixelSize: 18 * tip.heightRates
            }

            Text {
                objectName: "messageText"
                x: 20 * tip.widthRates; y: 40 * tip.heightRates
                width: 200 * tip.widthRates; height: 17 * tip.heightRates
                horizontalAlignment: Text.AlignHCenter
                text: tip.message
                color: tip.messageColor
                font.family: Cfg.font_family
                font.pixelSize: tip.messagePixelSize * tip.heightRates
            }

            Rectangle {
                objectName: "confirm"
                x: 20 * tip.widthRates; y: 90 * tip.heightRates
                width: 200 * tip.widthRates; height: 32 * tip.heightRates
                radius: 5
                color: "#ff5000"
                Text {
                    anchors.centerIn: parent
                    objectName: "buttonText"
                    text: tip.buttonText
                    color: "#ffffff"
                    font.bold: true
                    font.family: Cfg.font_family
                    font.pixelSize: 14 * tip.heightRates
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: tip.sigExitRoom()
                }
            }
        }
    }
}
