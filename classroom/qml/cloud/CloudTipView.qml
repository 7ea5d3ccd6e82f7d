import QtQuick 2.15
import "../Configuration.js" as Cfg

// A short note in the middle of the window that goes away by itself.
Rectangle {
    id: tip

    property real widthRate: 1.0
    property real heightRate: 1.0
    property alias tipText: label.text
    property alias hideInterval: hideTimer.interval

    visible: false
    width: label.implicitWidth + 48 * widthRate
    height: 48 * heightRate
    radius: height / 2
    color: "#cc000000"

    function setTipViewText(text) {
        label.text = text;
        visible = true;
        hideTimer.restart();
    }

    function setStartAnswerQuestion() {
        setTipViewText("开始练习，抓紧时间做题了");
    }

    function setStartDetailQuestion() {
        setTipViewText("老师开始讲题，请注意听讲");
    }

    function setNoPowerTip() {
        setTipViewText("老师没有授权，请认真听课哦");
    }

    function setBreakWriteBoard() {
        setTipViewText("手写板已断开连接，请重新连接手写板");
    }

    Text {
        id: label
        anchors.centerIn: parent
        color: "white"
        font.family: Cfg.font_family
        font.pixelSize: 17 * tip.heightRate
    }

    Timer {
        id: hideTimer
        interval: 3000
        onTriggered: tip.visible = false
    }
}
