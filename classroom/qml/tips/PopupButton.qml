import QtQuick 2.7
import "../Configuration.js" as Cfg

// A tip's button: orange (main choice) or grey; acts on release inside it.
Rectangle {
    id: button

    property alias text: label.text
    property bool primary: true
    property real rate: 1.0

    signal clicked()

    radius: 5 * rate
    color: primary ? (area.pressed ? "#e04600" : "#ff5000") : (area.pressed ? "#d6d6d6" : "#eeeeee")

    Text {
        id: label
        anchors.centerIn: parent
        color: button.primary ? "#ffffff" : "#666666"
        font.family: Cfg.font_family
        font.pixelSize: 14 * button.rate
    }

    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onReleased: {
            if (containsMouse || (mouse.x >= 0 && mouse.y >= 0 && mouse.x <= width && mouse.y <= height))
                button.clicked();
        }
    }
}
