import QtQuick 2.12
import QtQuick.Window 2.2
import "qrc:/classroom/qml/Configuration.js" as Cfg
import "qrc:/classroom/qml/tips" as Tips

// The tool box: 0 timer, 1 random pick, 2 responder, each a picture over its
// name on a white card beside the tool column.
Rectangle {
    id: toolbox
    readonly property var labels: ["计时器", "随机选人", "抢答器"]
    readonly property var pictures: ["timer", "random", "responder"]
    property real unit: Screen.width * 0.8 / 966.0 / 1.5337
    signal sigSelectedIndex(int index)

    width: (3 * 76 + 2 * 8 + 24) * unit
    height: 104 * unit
    radius: 6 * unit
    color: "#ffffff"
    border.color: "#e3e3e3"
    visible: false

    function choose(index) {
        sigSelectedIndex(index);
        visible = false;
    }

    // The pictures and names are made when first shown.
    Tips.ShownPart {
        onFirstShow: true
        sourceComponent: Item {
            Row {
                id: row
                x: 12 * toolbox.unit
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8 * toolbox.unit
                Repeater {
                    model: toolbox.labels
                    Rectangle {
                        objectName: "toolboxItem" + index
                        width: 76 * toolbox.unit
                        height: 84 * toolbox.unit
                        radius: 6 * toolbox.unit
                        color: area.containsMouse ? "#fff1e8" : "transparent"
                        Image {
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 8 * toolbox.unit
                            width: 44 * toolbox.unit
                            height: width
                            sourceSize: Qt.size(96, 96)
                            source: "../images/toolbox/" + toolbox.pictures[index] + ".svg"
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 8 * toolbox.unit
                            text: modelData
                            color: area.containsMouse ? "#ff5000" : "#333333"
                            font.family: Cfg.font_family
                            font.pixelSize: 13 * toolbox.unit
                        }
                        MouseArea {
                            id: area
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: toolbox.choose(index)
                        }
                    }
                }
            }
        }
    }
}
