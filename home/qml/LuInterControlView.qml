import QtQuick 2.15
import "DeviceTest.js" as Rules

// One line of the network results: label, value, status text, coloured by grade.
Row {
    id: indicator
    property string label: ""
    property string value: ""
    property string statusText: ""
    property int grade: 0
    readonly property color gradeColor: Rules.gradeColor(grade)
    spacing: 10
    height: 28

    Image {
        objectName: "gradeIcon"
        width: 14; height: 14
        anchors.verticalCenter: parent.verticalCenter
        source: Rules.gradeIcon(indicator.grade)
    }
    Text {
        objectName: "labelText"
        anchors.verticalCenter: parent.verticalCenter
        text: indicator.grade === 0 ? "×" : indicator.label
        color: "#333333"
    }
    Text {
        objectName: "valueText"
        anchors.verticalCenter: parent.verticalCenter
        text: indicator.grade === 0 ? "×" : indicator.value
        color: indicator.gradeColor
    }
    Text {
        objectName: "statusText"
        anchors.verticalCenter: parent.verticalCenter
        text: indicator.statusText
        color: indicator.gradeColor
    }
}
