import QtQuick 2.7

// Background of a tool panel: visible exactly while it (or a control inside
// it) has keyboard focus, and a full-size mouse area that swallows clicks
// hitting no control.
FocusScope {
    id: surface

    property real unit: typeof heightRate !== "undefined" ? heightRate : 1

    visible: activeFocus

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
        radius: 6 * surface.unit
        border.color: "#e3e6e9"
        border.width: 1
    }

    MouseArea {
        anchors.fill: parent
        onPressed: mouse.accepted = true
    }
}
