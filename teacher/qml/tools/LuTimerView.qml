import QtQuick 2.12
import "qrc:/classroom/qml/tools" as Tools

// The class timer: the classroom's timer card, operated. Count-up (1) and
// countdown (2) reach the students through the window's handlers of its
// signals; hiding it (the close mark, another tool) closes it.
Tools.LuTimerView {
    id: timerView

    readonly property int shownCount: currentIndex === 1 ? addTimeCount : lessTimerCount

    userCanOperation: true
    closeOnHide: true
    draggable: true
}
