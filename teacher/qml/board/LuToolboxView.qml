import QtQuick 2.12

// The tool box: 0 timer, 1 random pick, 2 responder.
Rectangle {
    id: toolbox
    readonly property var labels: ["计时器", "随机选人", "抢答器"]
    signal sigSelectedIndex(int index)

    width: row.width + 20
    height: 72
    radius: 6
    color: "#ffffff"
    visible: false

    function choose(index) {
        sigSelectedIndex(index);
        visible = false;
    }

    Row {
        id: row
        x: 10
        y: 10
        spacing: 10
        Repeater {
            model: toolbox.labels
            Rectangle {
                objectName: "toolboxItem" + index
                width: 64
                height: 52
                radius: 4
                color: "#f3f4f8"
                Text { anchors.centerIn: parent; text: modelData; font.pixelSize: 12 }
                MouseArea { anchors.fill: parent; onClicked: toolbox.choose(index) }
            }
        }
    }
}
