import QtQuick 2.12

// A text button of the title bar.
Rectangle {
    id: button
    property string label: ""
    signal clicked()
    width: Math.max(48, caption.implicitWidth + 16)
    height: 28
    radius: 4
    color: area.containsMouse ? "#4a4a4d" : "transparent"
    Text { id: caption; anchors.centerIn: parent; text: button.label; color: "#ffffff"; font.pixelSize: 13 }
    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; onClicked: button.clicked() }
}
