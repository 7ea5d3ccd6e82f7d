import QtQuick 2.7

// Waits for the media's duration before the start position is played: checks
// every 100 ms whether the duration is known and beyond the start position.
// A media that never reports one is given up after limitMs, so a dead
// address leaves nothing running behind.
Timer {
    id: startWait

    property int startPosition: 0
    property int duration: 0
    property int limitMs: 15000
    property int waitedMs: 0

    signal ready()
    signal gaveUp()

    interval: 100
    repeat: false

    function begin() {
        waitedMs = 0;
        restart();
    }

    onTriggered: {
        stop();
        if (startPosition < duration && duration > 0) {
            ready();
            return;
        }
        waitedMs += interval;
        if (waitedMs >= limitMs) {
            console.log("StartWaitTimer gave up: start", startPosition, "duration", duration);
            gaveUp();
            return;
        }
        restart();
    }
}
