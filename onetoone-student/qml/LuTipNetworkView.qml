import QtQuick 2.7

// The network popup: the ping in ms over the colour of its quality level.
Rectangle {
    id: luTipNetworkView
    property int level: 0
    property int pingValue: 3
    readonly property var levelColors: ["#606070", "#ff3f3f", "#df9d39", "#80C000"]
    readonly property string levelColor: levelColors[Math.max(0, Math.min(3, level))]
    readonly property string pingText: level === 0 ? "" : pingValue + "ms"
    width: 120
    height: 48
    radius: 4
    color: "#202022"

    Rectangle {
        width: 14; height: 14; radius: 7
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        color: luTipNetworkView.levelColor
    }
    Text {
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        text: luTipNetworkView.pingText
        color: luTipNetworkView.levelColor
        font.pixelSize: 14
    }
}
