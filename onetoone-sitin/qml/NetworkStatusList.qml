import QtQuick 2.12

// The rows of the network panel: label, address and grade, a check mark on
// the selected line.
ListView {
    id: view
    clip: true
    spacing: 4
    property var gradeColor: function(grade) { return "#99cc33"; }
    signal lineClicked(int index)

    delegate: Rectangle {
        objectName: "lineRow" + index
        width: view.width
        height: 36
        color: mouse.containsMouse ? "#f3f6f9" : "#ffffff"
        property bool checked: model.marker === model.address
        property color gradeColor: view.gradeColor(model.grade)
        Text { x: 8; anchors.verticalCenter: parent.verticalCenter; text: model.label; color: "#666666"; font.pixelSize: 14 }
        Text { x: 90; anchors.verticalCenter: parent.verticalCenter; text: model.address; color: "#333333"; font.pixelSize: 14 }
        Text {
            anchors { right: check.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: model.grade
            color: parent.gradeColor
            font.pixelSize: 14
        }
        Text {
            id: check
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            text: "✓"
            visible: parent.checked
            color: "#ff5000"
            font.pixelSize: 16
        }
        MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: view.lineClicked(index) }
    }
}
