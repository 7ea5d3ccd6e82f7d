import QtQuick 2.12

// One digit of the timer, with plus and minus buttons for the countdown.
Column {
    id: clock
    property int clockValue: 0
    property int maxValue: 9
    property bool isVisible: false
    property bool isStart: false
    signal sigAdd()
    signal sigLess()

    function add() {
        if (isStart || clockValue >= maxValue)
            return;
        clockValue++;
        sigAdd();
    }
    function less() {
        if (isStart || clockValue <= 0)
            return;
        clockValue--;
        sigLess();
    }

    spacing: 4
    Text {
        text: "+"
        visible: clock.isVisible
        anchors.horizontalCenter: parent.horizontalCenter
        MouseArea { anchors.fill: parent; enabled: !clock.isStart; onClicked: clock.add() }
    }
    Rectangle {
        width: 36
        height: 48
        radius: 4
        color: "#f3f3f3"
        Text { anchors.centerIn: parent; text: clock.clockValue; font.pixelSize: 30 }
    }
    Text {
        text: "-"
        visible: clock.isVisible
        anchors.horizontalCenter: parent.horizontalCenter
        MouseArea { anchors.fill: parent; enabled: !clock.isStart; onClicked: clock.less() }
    }
}
