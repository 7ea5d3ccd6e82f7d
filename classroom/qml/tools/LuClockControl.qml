import QtQuick 2.7
import "../Configuration.js" as Cfg

// One digit of the timer, with plus and minus buttons for an operator.
Item {
    id: clock

    property int clockValue: 0
    property int maxValue: 9
    // The plus and minus buttons are shown and usable.
    property bool isVisible: true
    // A running clock locks the digit.
    property bool isStart: false
    property real unit: 1.0

    signal sigAdd()
    signal sigLess()

    width: 44 * unit
    height: 100 * unit

    // At a limit a press changes nothing and says nothing.
    function add() {
        if (clock.isStart || clock.clockValue >= clock.maxValue)
            return;
        clock.clockValue += 1;
        clock.sigAdd();
    }

    function less() {
        if (clock.isStart || clock.clockValue <= 0)
            return;
        clock.clockValue -= 1;
        clock.sigLess();
    }

    Rectangle {
        id: plus
        objectName: "plus"
        visible: clock.isVisible
        enabled: !clock.isStart
        width: parent.width; height: 18 * clock.unit
        anchors.top: parent.top
        radius: 3 * clock.unit
        color: plusArea.pressed ? "#ffd9c4" : "#f3f3f3"
        Text { anchors.centerIn: parent; text: "+"; color: "#666666"; font.pixelSize: 14 * clock.unit }
        MouseArea { id: plusArea; anchors.fill: parent; onClicked: clock.add() }
    }

    Rectangle {
        anchors.centerIn: parent
        width: parent.width; height: 56 * clock.unit
        radius: 4 * clock.unit
        color: "#f7f7f7"
        Text {
            objectName: "digit"
            anchors.centerIn: parent
            text: clock.clockValue
            color: "#333333"
            font.family: Cfg.font_family
            font.pixelSize: 40 * clock.unit
        }
    }

    Rectangle {
        id: minus
        objectName: "minus"
        visible: clock.isVisible
        enabled: !clock.isStart
        width: parent.width; height: 18 * clock.unit
        anchors.bottom: parent.bottom
        radius: 3 * clock.unit
        color: minusArea.pressed ? "#ffd9c4" : "#f3f3f3"
        Text { anchors.centerIn: parent; text: "-"; color: "#666666"; font.pixelSize: 14 * clock.unit }
        MouseArea { id: minusArea; anchors.fill: parent; onClicked: clock.less() }
    }
}
