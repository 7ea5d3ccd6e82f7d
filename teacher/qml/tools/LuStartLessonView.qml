import QtQuick 2.12
import QtQuick.Window 2.2
import "qrc:/classroom/qml/tips" as Tips
import "qrc:/classroom/qml/Configuration.js" as Cfg

// The reminder of the lesson's start time and its start button.
Rectangle {
    id: startView
    property string currentTimer: "00:00"
    property int totalTime: 0
    property bool isStartLesson: false
    // The roster object that knows the lesson's start time (ms); tests use a fake.
    property var lessonData: null
    // The clock; tests inject their own.
    property var now: function() { return Date.now(); }
    property int tickInterval: 1000
    readonly property bool blinking: blink.running
    readonly property string buttonText: isStartLesson ? "立即上课" : "开始上课"

    signal sigStartLesson(bool status)

    property real unit: Screen.width * 0.8 / 966.0 / 1.5337

    width: 200 * unit
    height: 120 * unit
    radius: 10 * unit
    color: "#ffffff"
    border.color: "#e3e6e9"

    function format(seconds) {
        var m = Math.floor(seconds / 60), s = seconds % 60;
        return (m < 10 ? "0" : "") + m + ":" + (s < 10 ? "0" : "") + s;
    }
    function updateStartLessonTime() {
        var start = lessonData ? Number(lessonData.getCurrentStartTime()) : 0;
        var left = Math.floor((start - now()) / 1000);
        if (left <= 0) {
            // Past the start: no counting on below zero.
            tick.stop();
            totalTime = 0;
            currentTimer = "00:00";
            blink.start();
            return;
        }
        totalTime = left;
        currentTimer = format(left);
        tick.start();
    }
    onIsStartLessonChanged: if (isStartLesson) blink.start()

    Timer {
        id: tick
        interval: startView.tickInterval
        repeat: true
        onTriggered: {
            startView.totalTime--;
            if (startView.totalTime <= 0) {
                stop();
                startView.totalTime = 0;
                startView.currentTimer = "00:00";
                blink.start();
            } else {
                startView.currentTimer = startView.format(startView.totalTime);
            }
        }
    }
    SequentialAnimation {
        id: blink
        loops: Animation.Infinite
        NumberAnimation { target: timeText; property: "opacity"; from: 0; to: 1; duration: 500 }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12 * startView.unit
        text: "距离上课还有"
        color: "#666666"
        font.family: Cfg.font_family
        font.pixelSize: 13 * startView.unit
    }
    Text {
        id: timeText
        objectName: "timeText"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 32 * startView.unit
        text: startView.currentTimer
        color: "#ff5000"
        font.family: Cfg.font_family
        font.pixelSize: 30 * startView.unit
    }
    Tips.PopupButton {
        objectName: "startButton"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 78 * startView.unit
        width: 120 * startView.unit
        height: 30 * startView.unit
        rate: startView.unit
        text: startView.buttonText
        onClicked: startView.sigStartLesson(startView.isStartLesson)
    }
}
