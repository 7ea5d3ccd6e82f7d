import QtQuick 2.7

// Background of a tool panel: visible exactly while it has keyboard focus, and
// a full-size mouse area that swallows clicks hitting no control.
Rectangle {
    id: surface

    property real unit: typeof heightRate !== "undefined" ? heightRate : 1

    visible: activeFocus
    color: "#ffffff"
    radius: 6 * unit
    border.color: "#e3e6e9"
    border.width: 1

    MouseArea {
        anchors.fill: parent
        z: -1
        onPressed: mouse.accepted = true
    }
}
