import QtQuick 2.12
import QtQuick.Window 2.2
import "../tips"

// Asked when a courseware is chosen before the class has started, on the
// prompts' tip card: "再等等" hides it, "确定" opens the courseware.
TipQuestionCard {
    id: tip
    property string suffix: ""
    property string fileId: ""
    signal sigConfirm(string suffix, string fileId)

    width: 240 * Screen.width / 1440
    height: 154 * Screen.height / 900
    text: "打开课件将开始上课"
    leftText: "再等等"
    rightText: "确定"
    onLeftClicked: wait()
    onRightClicked: confirm()

    function wait() { visible = false; }
    function confirm() {
        visible = false;
        sigConfirm(suffix, fileId);
    }
}
