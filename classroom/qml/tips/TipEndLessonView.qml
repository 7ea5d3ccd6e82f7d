import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// Waiting for the teacher to agree to end the lesson.
Rectangle {
    id: tip

    property real widthRates: width / 240
    property real heightRates: height / 224
    property real ratesRates: Math.min(widthRates, heightRates)
    // Make the inside on the first showing (ShownPart).
    property bool madeOnShow: false

    signal hideItem()

    width: 240 * Screen.width / 1440
    height: 224 * Screen.width / 1440
    radius: 10 * ratesRates
    color: "#ffffff"

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            AnimatedImage {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 40 * tip.heightRates
                width: 80 * tip.ratesRates
                height: 97 * tip.ratesRates
                fillMode: Image.PreserveAspectFit
                source: "../doviRerazImage/waitmouse.gif"
                playing: tip.visible
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 160 * tip.heightRates
                text: "正在向老师请求结束课程..."
                color: "#222222"
                font.family: Cfg.font_family
                font.pixelSize: 15 * tip.ratesRates
            }

            Image {
                objectName: "closeMark"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10 * tip.ratesRates
                width: 20 * tip.ratesRates
                height: width
                source: "../images/cr_btn_quittwo.png"
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: tip.hideItem() }
            }
        }
    }
}
