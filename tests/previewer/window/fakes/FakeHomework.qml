import QtQuick 2.12

QtObject {
    signal requestTimerOut()
    Component.onCompleted: { probe.push("homework"); probe.homework = this; }
}
