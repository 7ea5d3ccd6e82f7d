import QtQuick 2.7
import "../Configuration.js" as Cfg

// A short bar over a usable classroom: the student lacks the right for what
// was tried. Goes away by itself.
Rectangle {
    id: tip

    readonly property real rate: Math.min(width / 400, height / 40)
    property alias hideInterval: hideTimer.interval
    // Make the inside on the first showing (ShownPart).
    property bool madeOnShow: false

    visible: false
    radius: height / 2
    color: "#3C3C3E"
    opacity: 0.6

    onVisibleChanged: {
        if (visible)
            hideTimer.restart();
        else
            hideTimer.stop();
    }

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            Row {
                anchors.centerIn: parent
                spacing: 8 * tip.rate

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20 * tip.rate
                    height: width
                    source: "../images/progessbar_logo.png"
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "没有操作权限，暂不能操作啦"
                    color: "#ffffff"
                    font.family: Cfg.font_family
                    font.pixelSize: 14 * tip.rate
                }
            }
        }
    }

    Timer {
        id: hideTimer
        interval: 3000
        onTriggered: tip.visible = false
    }
}
