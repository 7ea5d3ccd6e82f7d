import QtQuick 2.15

// Recordings of a lesson held in the outside web classroom: a click opens one in the browser.
Rectangle {
    id: records
    property var entries: []
    signal closed()
    color: "white"

    GridView {
        id: grid
        objectName: "recordGrid"
        anchors.fill: parent
        anchors.margins: 16
        cellWidth: 200
        cellHeight: 60
        model: records.entries
        delegate: Rectangle {
            width: 184; height: 48; radius: 4; color: "#f3f5f8"
            Text {
                anchors.centerIn: parent
                text: "录播:" + (index + 1) + " " + (modelData.fileName || "")
            }
            MouseArea { anchors.fill: parent; onClicked: Qt.openUrlExternally(modelData.path) }
        }
    }
}
