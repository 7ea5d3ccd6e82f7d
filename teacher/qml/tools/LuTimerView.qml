import QtQuick 2.12

// The class timer: count-up (1) and countdown (2), mirrored to the students
// through the window's handlers of its signals.
Rectangle {
    id: timerView
    property int currentIndex: 1
    property int addTimeCount: 0
    property int lessTimerCount: 0
    property bool timerIsRunning: false
    // Tests shorten it.
    property int tickInterval: 1000
    readonly property int shownCount: currentIndex === 1 ? addTimeCount : lessTimerCount
    readonly property string shownText: digits(shownCount)

    signal sigStartAddTimer(int seconds)
    signal sigStopAddTimer(int seconds)
    signal sigResetAddTimer()
    signal sigStartCountDownTimer(int seconds)
    signal sigStopCountDownTimer(int seconds)
    signal sigResetCountDownTimer()
    signal sigCloseTimerView(int type, int seconds)
    signal sigShowAddTimerView()
    signal sigShowCountDownTimerView()

    width: 320
    height: 240
    radius: 8
    visible: false
    color: "#ffffff"

    function digitOf(seconds, position) {
        return [Math.floor(seconds / 600), Math.floor(seconds / 60) % 10, Math.floor((seconds % 60) / 10),
                seconds % 10][position];
    }
    function digits(seconds) {
        var m = Math.floor(seconds / 60), s = seconds % 60;
        return (m < 10 ? "0" : "") + m + ":" + (s < 10 ? "0" : "") + s;
    }
    function resetBoth() {
        addTick.stop();
        lessTick.stop();
        addTimeCount = 0;
        lessTimerCount = 0;
        timerIsRunning = false;
    }
    function selectMode(index) {
        if (timerIsRunning)
            return;
        currentIndex = index;
    }
    // The countdown's digit buttons: minute tens, minute ones, second tens, second ones.
    function addDigit(position) {
        if (timerIsRunning)
            return;
        var limits = [9, 9, 5, 9];
        var steps = [600, 60, 10, 1];
        var values = [Math.floor(lessTimerCount / 600), Math.floor(lessTimerCount / 60) % 10,
                      Math.floor((lessTimerCount % 60) / 10), lessTimerCount % 10];
        if (values[position] >= limits[position])
            return;
        lessTimerCount += steps[position];
    }
    function lessDigit(position) {
        if (timerIsRunning)
            return;
        var steps = [600, 60, 10, 1];
        var values = [Math.floor(lessTimerCount / 600), Math.floor(lessTimerCount / 60) % 10,
                      Math.floor((lessTimerCount % 60) / 10), lessTimerCount % 10];
        if (values[position] <= 0)
            return;
        lessTimerCount -= steps[position];
    }
    function preset(seconds) {
        if (!timerIsRunning)
            lessTimerCount = seconds;
    }
    function startOrStop() {
        if (currentIndex === 1) {
            if (timerIsRunning) {
                addTick.stop();
                timerIsRunning = false;
                sigStopAddTimer(addTimeCount);
            } else {
                timerIsRunning = true;
                addTick.start();
                sigStartAddTimer(addTimeCount);
            }
        } else {
            if (timerIsRunning) {
                lessTick.stop();
                timerIsRunning = false;
                sigStopCountDownTimer(lessTimerCount);
            } else if (lessTimerCount > 0) {
                timerIsRunning = true;
                lessTick.start();
                sigStartCountDownTimer(lessTimerCount);
            }
        }
    }
    function reset() {
        if (currentIndex === 1) {
            addTick.stop();
            addTimeCount = 0;
            timerIsRunning = false;
            sigResetAddTimer();
        } else {
            lessTick.stop();
            lessTimerCount = 0;
            timerIsRunning = false;
            sigResetCountDownTimer();
        }
    }
    function close() {
        visible = false;
        resetBoth();
    }
    function resetTimerRunStatus(count, operation) {
        currentIndex = 1;
        if (operation === 4) {
            visible = false;
            resetBoth();
            return;
        }
        visible = true;
        addTimeCount = count;
        timerIsRunning = operation === 1;
        if (timerIsRunning)
            addTick.start();
        else
            addTick.stop();
    }

    onVisibleChanged: {
        if (visible) {
            resetBoth();
            if (currentIndex === 1)
                sigShowAddTimerView();
            else
                sigShowCountDownTimerView();
        } else {
            sigCloseTimerView(currentIndex, shownCount);
        }
    }

    Timer {
        id: addTick
        interval: timerView.tickInterval
        repeat: true
        triggeredOnStart: true
        onTriggered: timerView.addTimeCount++
    }
    Timer {
        id: lessTick
        interval: timerView.tickInterval
        repeat: true
        onTriggered: {
            if (timerView.lessTimerCount > 0)
                timerView.lessTimerCount--;
            if (timerView.lessTimerCount <= 0) {
                stop();
                timerView.timerIsRunning = false;
            }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 10
        Row {
            spacing: 20
            anchors.horizontalCenter: parent.horizontalCenter
            Text { text: "计时器"; color: timerView.currentIndex === 1 ? "#ff5000" : "#333333"
                   MouseArea { anchors.fill: parent; onClicked: timerView.selectMode(1) } }
            Text { text: "倒计时"; color: timerView.currentIndex === 2 ? "#ff5000" : "#333333"
                   MouseArea { anchors.fill: parent; onClicked: timerView.selectMode(2) } }
        }
        Row {
            spacing: 6
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: 4
                LuClockControl {
                    maxValue: [9, 9, 5, 9][index]
                    objectName: "digit" + index
                    clockValue: timerView.digitOf(timerView.shownCount, index)
                    isVisible: timerView.currentIndex === 2
                    isStart: timerView.timerIsRunning
                    // The count decides the digit: the binding comes back after each step.
                    function follow() {
                        clockValue = Qt.binding(function() { return timerView.digitOf(timerView.shownCount, index); });
                    }
                    onSigAdd: { timerView.addDigit(index); follow(); }
                    onSigLess: { timerView.lessDigit(index); follow(); }
                }
            }
        }
        Row {
            spacing: 12
            anchors.horizontalCenter: parent.horizontalCenter
            visible: timerView.currentIndex === 2
            Repeater {
                model: [["30秒", 30], ["1分钟", 60], ["5分钟", 300]]
                Text { text: modelData[0]; MouseArea { anchors.fill: parent; onClicked: timerView.preset(modelData[1]) } }
            }
        }
        Row {
            spacing: 20
            anchors.horizontalCenter: parent.horizontalCenter
            Text { text: timerView.timerIsRunning ? "暂停" : "开始"
                   MouseArea { anchors.fill: parent; onClicked: timerView.startOrStop() } }
            Text { text: "重置"; MouseArea { anchors.fill: parent; onClicked: timerView.reset() } }
            Text { text: "关闭"; MouseArea { anchors.fill: parent; onClicked: timerView.close() } }
        }
    }
}
