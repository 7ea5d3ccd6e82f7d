import QtQuick 2.15
import QtQuick.Controls 2.15

// A catalogue course: its introduction, schedule and teachers, from the course answer.
Rectangle {
    id: detail
    property var course: ({})
    property int tab: 0
    readonly property var tabNames: ["课程介绍", "课程安排", "师资力量"]
    color: "white"

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        Text { text: (detail.course.data && detail.course.data.name) || ""; font.pixelSize: 20 }
        Row {
            spacing: 24
            Repeater {
                model: detail.tabNames
                Text {
                    text: modelData
                    color: detail.tab === index ? "#ff6633" : "#333333"
                    MouseArea { anchors.fill: parent; onClicked: detail.tab = index }
                }
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: {
                var d = detail.course.data || {};
                if (detail.tab === 0) return d.introduce || "";
                if (detail.tab === 1) return (d.catalogs || []).map(function (c) { return c.title; }).join("\n");
                return (d.teachers || []).map(function (t) { return t.name; }).join("\n");
            }
        }
    }
}
