import QtQuick 2.15
import "../Configuration.js" as Cfg

// Button bar under a corrected classroom-practice question.
Item {
    id: bar

    property real widthRate: 1.0
    property real heightRate: 1.0

    // the column menu's current column type; corrections exist for practice (2)
    property int currentType: -1
    property bool teacherEmpowerment: false
    property bool fullScreenType: false
    // whether the correction panel is on screen
    property bool correctionPanelVisible: false
    property bool correctionMarkedOpen: false
    property bool shown: false
    property var popupHost: null

    readonly property alias modifyButton: modifyButton
    readonly property alias answerButton: answerButton

    signal sigModify()
    signal sigAnswer()

    visible: shown && !fullScreenType
    width: buttons.width
    height: 40 * heightRate

    function resetAllItemView() {
        shown = true;
        modifyButton.visible = currentType === 2;
        answerButton.visible = false;
    }

    function hasRight() {
        if (teacherEmpowerment)
            return true;
        if (popupHost)
            popupHost.setPopupWidget("noselectpower");
        return false;
    }

    function pressModify() {
        if (!hasRight())
            return;
        if (!correctionMarkedOpen) {
            sigModify();
            correctionMarkedOpen = true;
        } else if (!correctionPanelVisible) {
            sigModify();
        } else {
            correctionMarkedOpen = false;
        }
    }

    function pressAnswer() {
        if (hasRight())
            sigAnswer();
    }

    Row {
        id: buttons
        spacing: 12 * bar.widthRate
        CloudButton {
            id: answerButton
            visible: false
            heightRate: bar.heightRate
            text: "答案解析"
            onClicked: bar.pressAnswer()
        }
        CloudButton {
            id: modifyButton
            visible: false
            heightRate: bar.heightRate
            text: "查看批改"
            onClicked: bar.pressModify()
        }
    }
}
