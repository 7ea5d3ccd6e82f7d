import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// "Leave without an evaluation?"
Rectangle {
    id: tip

    property real widthRates: width / 240
    property real heightRates: height / 154
    property real ratesRates: Math.min(widthRates, heightRates)
    // Make the inside on the first showing (ShownPart).
    property bool madeOnShow: false

    signal sigOk()
    signal sigRefuse()

    width: 240 * Screen.width / 1440
    height: 154 * Screen.width / 1440
    radius: 10 * ratesRates
    color: "#ffffff"

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            Text {
                x: 20 * tip.widthRates
                y: 40 * tip.heightRates
                width: 200 * tip.widthRates
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "还没有评价呢，确定要退出教室吗? "
                color: "#222222"
                font.family: Cfg.font_family
                font.pixelSize: 15 * tip.ratesRates
            }

            Row {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16 * tip.heightRates
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16 * tip.widthRates
                Rectangle {
                    objectName: "refuse"
                    width: 92 * tip.widthRates; height: 32 * tip.heightRates
                    radius: 5 * tip.heightRates
                    color: "#ffffff"
                    border.color: "#c8c8c8"
                    Text { anchors.centerIn: parent; text: "取消"; color: "#666666"; font.family: Cfg.font_family; font.pixelSize: 14 * tip.ratesRates }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: tip.sigRefuse() }
                }
                Rectangle {
                    objectName: "ok"
                    width: 92 * tip.widthRates; height: 32 * tip.heightRates
                    radius: 5 * tip.heightRates
                    color: "#ff5000"
                    Text { anchors.centerIn: parent; text: "确定"; color: "#ffffff"; font.family: Cfg.font_family; font.pixelSize: 14 * tip.ratesRates }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: tip.sigOk() }
                }
            }
        }
    }
}
