import QtQuick 2.12
import "../Configuration.js" as Cfg

// A row of the lesson's choices over the board (its plans, a small-group
// lesson's courseware and media, a structured plan's columns) in the
// house's pill buttons; the one chosen last is marked.
Rectangle {
    id: bar

    property var entries: []      // {"name": text, ...} each
    property string prefix: "entry"
    property real unit: 1
    property int chosen: -1

    signal picked(var entry, int index)

    width: row.width + 16 * unit
    height: entries.length > 0 ? 32 * unit : 0
    visible: height > 0
    radius: height / 2
    color: "#ffffff"
    border.color: "#e3e6e9"
    border.width: 1

    onEntriesChanged: chosen = -1

    Row {
        id: row
        anchors { left: parent.left; leftMargin: 8 * bar.unit; verticalCenter: parent.verticalCenter }
        spacing: 4 * bar.unit
        Repeater {
            model: bar.entries
            Rectangle {
                objectName: bar.prefix + index
                readonly property bool marked: bar.chosen === index
                readonly property string text: label.text
                width: label.implicitWidth + 24 * bar.unit
                height: 24 * bar.unit
                radius: height / 2
                color: marked ? "#ff5000" : (area.containsMouse ? "#fff1ea" : "transparent")
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: modelData.name !== undefined ? String(modelData.name) : ""
                    color: parent.marked ? "#ffffff" : (area.containsMouse ? "#ff5000" : "#333333")
                    font.family: Cfg.font_family
                    font.pixelSize: 13 * bar.unit
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        bar.chosen = index;
                        bar.picked(modelData, index);
                    }
                }
            }
        }
    }
}
