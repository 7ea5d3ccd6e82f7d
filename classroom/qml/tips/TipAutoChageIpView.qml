import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// Shown while the classroom reconnects after a server switch; when the
// switch fails it says so and, after a while, asks the host to close.
Item {
    id: tip

    property real heightRate: Screen.width * 0.8 / 966.0 / 1.5337
    property string tagNameContent: "正在重新链接教室，请稍后……"
    // Each of the two waits of a failed switch; tests shorten it.
    property int failStepMs: 3000
    // Make the inside on the first showing (ShownPart).
    property bool madeOnShow: false

    signal sigCloseAllWidget()

    function setAutoChangeIpFail() {
        if (!closeTimer.running)
            failTextTimer.start();
    }

    Timer {
        id: failTextTimer
        objectName: "failTextTimer"
        interval: tip.failStepMs
        repeat: false
        onTriggered: {
            tip.tagNameContent = "连接失败，请退出后重新进入教室（3秒后自动退出教室）";
            closeTimer.start();
        }
    }

    Timer {
        id: closeTimer
        objectName: "closeTimer"
        interval: tip.failStepMs
        repeat: false
        onTriggered: tip.sigCloseAllWidget()
    }

    ShownPart {
        onFirstShow: tip.madeOnShow
        sourceComponent: Item {
            AnimatedImage {
                id: waitPicture
                objectName: "waitPicture"
                anchors.centerIn: parent
                width: 180 * tip.heightRate
                height: 218 * tip.heightRate
                fillMode: Image.PreserveAspectFit
                source: "../doviRerazImage/waitmouse.gif"
                playing: tip.visible
            }

            Text {
                objectName: "tagText"
                anchors.top: waitPicture.bottom
                anchors.topMargin: 10 * tip.heightRate
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.horizontalCenterOffset: 35 * tip.heightRate
                text: tip.tagNameContent
                color: "#ffffff"
                font.family: Cfg.font_family
                font.pixelSize: 25 * tip.heightRate
            }
        }
    }
}
