import QtQuick 2.15
import "../Configuration.js" as Cfg
import "../tips"

// Asks before an answer image is removed.
Rectangle {
    id: tip

    property real widthRate: 1.0
    property real heightRate: 1.0
    // Make the texts and buttons when first shown (ShownPart).
    property bool madeOnShow: false

    signal sigDeleteImage()
    signal sigNotDeleteImage()

    width: 320 * widthRate
    height: 180 * heightRate
    radius: 10 * heightRate
    color: "white"
    border.color: "#d3d8dc"

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            Column {
                anchors.centerIn: parent
                spacing: 18 * tip.heightRate

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "图片删除"
                    font.family: Cfg.font_family
                    font.bold: true
                    font.pixelSize: 18 * tip.heightRate
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "确定删除该图片吗？"
                    color: "#5b6573"
                    font.family: Cfg.font_family
                    font.pixelSize: 16 * tip.heightRate
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 24 * tip.widthRate
                    CloudButton {
                        id: confirmButton
                        heightRate: tip.heightRate
                        width: 100 * tip.widthRate
                        primary: true
                        text: "确定"
                        onClicked: tip.sigDeleteImage()
                    }
                    CloudButton {
                        id: cancelButton
                        heightRate: tip.heightRate
                        width: 100 * tip.widthRate
                        text: "取消"
                        onClicked: tip.sigNotDeleteImage()
                    }
                }
            }
        }
    }
}
