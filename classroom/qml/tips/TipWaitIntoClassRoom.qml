import QtQuick 2.7
import "../Configuration.js" as Cfg

// Shown while the room is entered or synchronised; fills the popup.
Item {
    id: tip

    // "0" entering, "1" synchronising, anything else: asking to enter.
    property string waitContent: "0"
    property real heightRate: 1.0
    readonly property string tipText: waitContent === "0" ? "进入教室中…"
                                                           : (waitContent === "1" ? "正在同步教室信息......" : "请求进入教室...")

    AnimatedImage {
        id: animation
        anchors.centerIn: parent
        width: 180 * tip.heightRate
        height: 218 * tip.heightRate
        fillMode: Image.PreserveAspectFit
        source: "../doviRerazImage/waitmouse.gif"
        playing: tip.visible
    }

    Text {
        objectName: "waitText"
        anchors.top: animation.bottom
        anchors.topMargin: 10 * tip.heightRate
        anchors.horizontalCenter: parent.horizontalCenter
        text: tip.tipText
        color: "#ffffff"
        font.family: Cfg.font_family
        font.pixelSize: 25 * tip.heightRate
    }
}
