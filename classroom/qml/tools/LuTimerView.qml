import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg

// The teacher's timer (counting up) and countdown as the class sees them.
// In the student's window nothing here can be operated: the view follows
// the "timer" commands only. An operator's view (userCanOperation) also has
// the countdown's presets, and its buttons raise the commands' signals.
Rectangle {
    id: timerView

    property real widthRate: Screen.width * 0.8 / 966.0
    property int currentIndex: 1          // 1 timer, 2 countdown
    property int addTimeCount: 0          // seconds counted up
    property int lessTimerCount: 0        // seconds left
    property bool userCanOperation: false
    property bool timerIsRunning: false
    // false: the view stays where the window put it.
    property bool draggable: true
    // Length of one clock second; tests shorten it.
    property int secondMs: 1000
    // The display as one text, changed once per shown time.
    property string timeText: "00:00"
    property real unit: widthRate * 0.8
    // true: hiding the view closes the timer (sigCloseTimerView, both counts
    // cleared), and its close mark hides it.
    property bool closeOnHide: false

    signal sigShowAddTimerView()
    signal sigShowCountDownTimerView()
    signal sigStartAddTimer(var currentTime)
    signal sigStopAddTimer(var currentTime)
    signal sigResetAddTimer()
    signal sigCloseTimerView(var currentViewType, var currentTime)
    signal sigStartCountDownTimer(var currentTime)
    signal sigStopCountDownTimer(var currentTime)
    signal sigResetCountDownTimer()

    width: 386 * unit
    height: (userCanOperation ? 289 : 249) * unit
    radius: 12 * unit
    color: "#ffffff"
    border.color: "#e3e3e3"
    visible: false

    onVisibleChanged: {
        if (!visible) {
            if (closeOnHide) {
                sigCloseTimerView(currentIndex, currentIndex === 1 ? addTimeCount : lessTimerCount);
                resetAddtTimer();
                resetCountDown();
            }
            return;
        }
        addTimer.stop();
        countDownTimer.stop();
        timerIsRunning = false;
        addTimeCount = 0;
        lessTimerCount = 0;
        secondsToMinutes(0);
        if (currentIndex === 1)
            sigShowAddTimerView();
        else
            sigShowCountDownTimerView();
    }

    // Content of a "timer" command: flag 1 start, 2 pause, 3 reset, 4 close;
    // type 1 counting up, 2 countdown; time in seconds.
    function resetViewData(viewData) {
        var flag = viewData.flag;
        var type = viewData.type;
        var time = parseInt(viewData.time);
        if (isNaN(time) || time < 0)
            time = 0;
        if (flag == 4)
            visible = false;
        else if (flag == 1 || flag == 2 || flag == 3)
            visible = true;

        if (type == 1) {
            currentIndex = 1;
            resetTimerRunStatus(time, flag);
        } else if (type == 2) {
            currentIndex = 2;
            lessTimerCount = time;
            resetCountDownOperationStatus(time, flag);
        }
    }

    function resetTimerRunStatus(timeCount, operationType) {
        if (operationType == 1) {
            visible = true;
            addTimeCount = timeCount;
            startAddTimer();
        } else if (operationType == 2) {
            visible = true;
            addTimeCount = timeCount;
            addTimer.stop();
            timerIsRunning = false;
        } else if (operationType == 3) {
            addTimer.stop();
            addTimeCount = 0;
            timerIsRunning = false;
            secondsToMinutes(0);
        } else if (operationType == 4) {
            visible = false;
            addTimeCount = 0;
            addTimer.stop();
            timerIsRunning = false;
        }
    }

    function resetCountDownOperationStatus(timeCount, operationType) {
        if (operationType == 1) {
            secondsToMinutes(timeCount);
            timerIsRunning = timeCount > 0;
            if (timerIsRunning)
                countDownTimer.restart();
        } else if (operationType == 2) {
            secondsToMinutes(timeCount);
            countDownTimer.stop();
            timerIsRunning = false;
        } else if (operationType == 3) {
            lessTimerCount = 0;
            secondsToMinutes(0);
            countDownTimer.stop();
            timerIsRunning = false;
        } else if (operationType == 4) {
            countDownTimer.stop();
            timerIsRunning = false;
        }
    }

    function resetAddtTimer() {
        addTimer.stop();
        addTimeCount = 0;
        timerIsRunning = false;
        secondsToMinutes(0);
    }

    function resetCountDown() {
        countDownTimer.stop();
        lessTimerCount = 0;
        timerIsRunning = false;
        secondsToMinutes(0);
    }

    // The display holds 99:59 at most.
    function secondsToMinutes(values) {
        var total = Math.max(0, Math.min(parseInt(values) || 0, 99 * 60 + 59));
        var minutes = Math.floor(total / 60);
        var seconds = total % 60;
        minuteTens.clockValue = Math.floor(minutes / 10);
        minuteUnits.clockValue = minutes % 10;
        secondTens.clockValue = Math.floor(seconds / 10);
        secondUnits.clockValue = seconds % 10;
        updateTimeText();
    }

    function updateTimeText() {
        timeText = "" + minuteTens.clockValue + minuteUnits.clockValue + ":"
                   + secondTens.clockValue + secondUnits.clockValue;
    }

    // The count-up clock ticks once right at its start.
    function startAddTimer() {
        timerIsRunning = true;
        addTimer.restart();
        addTimerTick();
    }

    function addTimerTick() {
        addTimeCount += 1;
        secondsToMinutes(addTimeCount);
    }

    function startCountDown(values) {
        lessTimerCount = values;
        secondsToMinutes(values);
        timerIsRunning = values > 0;
        if (timerIsRunning)
            countDownTimer.restart();
    }

    // ---- the operator's controls ----

    function selectMode(index) {
        if (!userCanOperation || timerIsRunning || index === currentIndex)
            return;
        currentIndex = index;
        if (index === 1)
            sigShowAddTimerView();
        else
            sigShowCountDownTimerView();
    }

    // The count it starts from goes out before the count-up's first tick,
    // so the students' clocks tick from the same second.
    function startOrStop() {
        if (!userCanOperation)
            return;
        if (currentIndex === 1) {
            if (timerIsRunning) {
                addTimer.stop();
                timerIsRunning = false;
                sigStopAddTimer(addTimeCount);
            } else {
                sigStartAddTimer(addTimeCount);
                startAddTimer();
            }
        } else if (timerIsRunning) {
            countDownTimer.stop();
            timerIsRunning = false;
            sigStopCountDownTimer(lessTimerCount);
        } else if (displayedSeconds() > 0) {
            startCountDown(displayedSeconds());
            sigStartCountDownTimer(lessTimerCount);
        }
    }

    function reset() {
        if (!userCanOperation)
            return;
        if (currentIndex === 1) {
            resetAddtTimer();
            sigResetAddTimer();
        } else {
            resetCountDown();
            sigResetCountDownTimer();
        }
    }

    function close() {
        if (closeOnHide)
            visible = false;
        else
            sigCloseTimerView(currentIndex, currentIndex === 1 ? addTimeCount : lessTimerCount);
    }

    // The countdown's setting, while it stands.
    function preset(seconds) {
        if (!userCanOperation || timerIsRunning || currentIndex !== 2)
            return;
        secondsToMinutes(seconds);
    }

    // Plus and minus of a digit: 0 minute tens, 1 minute ones, 2 second tens, 3 second ones.
    function addDigit(position) {
        if (digits.editable)
            [minuteTens, minuteUnits, secondTens, secondUnits][position].add();
    }

    function lessDigit(position) {
        if (digits.editable)
            [minuteTens, minuteUnits, secondTens, secondUnits][position].less();
    }

    function displayedSeconds() {
        return (minuteTens.clockValue * 10 + minuteUnits.clockValue) * 60
               + secondTens.clockValue * 10 + secondUnits.clockValue;
    }

    Timer {
        id: addTimer
        objectName: "addTimer"
        interval: timerView.secondMs
        repeat: true
        onTriggered: timerView.addTimerTick()
    }

    Timer {
        id: countDownTimer
        objectName: "countDownTimer"
        interval: timerView.secondMs
        repeat: true
        onTriggered: {
            if (timerView.lessTimerCount > 0)
                timerView.lessTimerCount -= 1;
            timerView.secondsToMinutes(timerView.lessTimerCount);
            if (timerView.lessTimerCount <= 0) {
                countDownTimer.stop();
                timerView.timerIsRunning = false;
            }
        }
    }

    // The top band moves the view, inside its parent.
    MouseArea {
        id: dragBand
        width: parent.width
        height: 48 * timerView.unit
        drag.target: timerView.draggable ? timerView : null
        drag.axis: Drag.XAndYAxis
        drag.minimumX: 0
        drag.minimumY: 0
        drag.maximumX: timerView.parent ? Math.max(0, timerView.parent.width - timerView.width) : 0
        drag.maximumY: timerView.parent ? Math.max(0, timerView.parent.height - timerView.height) : 0
    }

    Row {
        id: header
        anchors.top: parent.top
        anchors.topMargin: 14 * timerView.unit
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10 * timerView.unit

        Text {
            objectName: "timerLabel"
            text: "计时器"
            font.family: Cfg.font_family
            font.pixelSize: 18 * timerView.unit
            color: timerView.currentIndex === 1 ? "#FF5500" : "#666666"
            MouseArea {
                anchors.fill: parent
                enabled: timerView.userCanOperation && !timerView.timerIsRunning
                onClicked: timerView.selectMode(1)
            }
        }
        Text {
            text: "|"
            font.pixelSize: 18 * timerView.unit
            color: "#999999"
        }
        Text {
            objectName: "countDownLabel"
            text: "倒计时"
            font.family: Cfg.font_family
            font.pixelSize: 18 * timerView.unit
            color: timerView.currentIndex === 2 ? "#FF5500" : "#666666"
            MouseArea {
                anchors.fill: parent
                enabled: timerView.userCanOperation && !timerView.timerIsRunning
                onClicked: timerView.selectMode(2)
            }
        }
    }

    Row {
        id: digits
        anchors.horizontalCenter: parent.horizontalCenter
        y: 124.5 * timerView.unit - height / 2
        spacing: 6 * timerView.unit
        property bool editable: timerView.userCanOperation && timerView.currentIndex === 2

        LuClockControl { id: minuteTens; onSigAdd: timerView.updateTimeText(); onSigLess: timerView.updateTimeText(); unit: timerView.unit; isVisible: digits.editable; isStart: timerView.timerIsRunning }
        LuClockControl { id: minuteUnits; onSigAdd: timerView.updateTimeText(); onSigLess: timerView.updateTimeText(); unit: timerView.unit; isVisible: digits.editable; isStart: timerView.timerIsRunning }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: ":"
            color: "#333333"
            font.pixelSize: 40 * timerView.unit
        }
        LuClockControl { id: secondTens; onSigAdd: timerView.updateTimeText(); onSigLess: timerView.updateTimeText(); unit: timerView.unit; maxValue: 5; isVisible: digits.editable; isStart: timerView.timerIsRunning }
        LuClockControl { id: secondUnits; onSigAdd: timerView.updateTimeText(); onSigLess: timerView.updateTimeText(); unit: timerView.unit; isVisible: digits.editable; isStart: timerView.timerIsRunning }
    }

    // The countdown's presets, for an operator.
    Row {
        objectName: "presets"
        visible: timerView.userCanOperation && timerView.currentIndex === 2
        anchors.horizontalCenter: parent.horizontalCenter
        y: 188 * timerView.unit
        spacing: 12 * timerView.unit
        Repeater {
            model: [["30秒", 30], ["1分钟", 60], ["5分钟", 300]]
            Rectangle {
                objectName: "preset" + modelData[1]
                width: 66 * timerView.unit; height: 26 * timerView.unit; radius: 13 * timerView.unit
                color: presetArea.pressed ? "#ffd9c4" : "#f3f3f3"
                opacity: timerView.timerIsRunning ? 0.5 : 1
                Text {
                    anchors.centerIn: parent
                    text: modelData[0]
                    color: "#666666"
                    font.family: Cfg.font_family
                    font.pixelSize: 13 * timerView.unit
                }
                MouseArea { id: presetArea; anchors.fill: parent; onClicked: timerView.preset(modelData[1]) }
            }
        }
    }

    // Operator controls: hidden in the student's window.
    Row {
        visible: timerView.userCanOperation
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16 * timerView.unit
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20 * timerView.unit

        Rectangle {
            width: 90 * timerView.unit; height: 32 * timerView.unit; radius: 5 * timerView.unit
            border.color: "#ff5000"
            Text { anchors.centerIn: parent; text: "重置"; color: "#ff5000"; font.pixelSize: 14 * timerView.unit }
            MouseArea { anchors.fill: parent; onClicked: timerView.reset() }
        }
        Rectangle {
            width: 90 * timerView.unit; height: 32 * timerView.unit; radius: 5 * timerView.unit
            color: "#ff5000"
            Text {
                anchors.centerIn: parent
                text: timerView.timerIsRunning ? "暂停" : "开始"
                color: "#ffffff"
                font.pixelSize: 14 * timerView.unit
            }
            MouseArea { anchors.fill: parent; onClicked: timerView.startOrStop() }
        }
    }

    Text {
        visible: timerView.userCanOperation
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10 * timerView.unit
        text: "×"
        color: "#999999"
        font.pixelSize: 22 * timerView.unit
        MouseArea { anchors.fill: parent; anchors.margins: -6 * timerView.unit; onClicked: timerView.close() }
    }
}
