import QtQuick 2.7

// The network popup: the ping in ms over the picture of its quality level
// (0 none, 1 bad, 2 fair, 3 good), written in that level's colour.
Rectangle {
    id: luTipNetworkView
    objectName: "networkPopup"
    property int level: 0
    property int pingValue: 3
    property real unit: 1
    readonly property int shownLevel: Math.max(0, Math.min(3, level))
    readonly property var levelColors: ["#606070", "#ff3f3f", "#df9d39", "#80C000"]
    readonly property string levelColor: levelColors[shownLevel]
    readonly property string pingText: level === 0 ? "" : pingValue + "ms"
    readonly property string levelPicture: "qrc:/images/network/signal_" + shownLevel + ".svg"
    width: 96 * unit
    height: 78 * unit
    radius: 6 * unit
    color: "#ffffff"
    border.color: "#e3e6e9"

    Image {
        objectName: "levelPicture"
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 10 * luTipNetworkView.unit }
        width: 34 * luTipNetworkView.unit
        height: width
        sourceSize: Qt.size(64, 64)
        source: luTipNetworkView.levelPicture
    }
    Text {
        objectName: "pingText"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 8 * luTipNetworkView.unit }
        text: luTipNetworkView.pingText
        color: luTipNetworkView.levelColor
        font.family: "Microsoft YaHei"
        font.pixelSize: Math.max(1, 14 * luTipNetworkView.unit)
    }
}
