import QtQuick 2.12

// The teacher's tool column: one button per tool key, its picture over its label.
// Keys: 0 mouse, 1 pen, 4 eraser, 5 laser pointer, 6 cloud disk, 7 tool box,
// 8 roster, 10 problem report, 9 folds the column.
Rectangle {
    id: toolbars
    readonly property var tools: [
        { key: 0, label: "点击", icon: "mouse" }, { key: 1, label: "画笔", icon: "pen" },
        { key: 4, label: "橡皮", icon: "eraser" }, { key: 5, label: "教鞭", icon: "pointer" },
        { key: 6, label: "云盘", icon: "cloud" }, { key: 7, label: "工具箱", icon: "toolbox" },
        { key: 8, label: "花名册", icon: "roster" }, { key: 10, label: "问题反馈", icon: "feedback" },
        { key: 9, label: "收起", icon: "fold" }
    ]
    property int selectedKey: 0
    signal sigSendFunctionKey(int keys)

    width: 56
    height: column.height + 16
    radius: 6
    color: "#3a3f4d"

    // Keys that choose a board tool stay marked; the others only act.
    function press(key) {
        if (key === 0 || key === 1 || key === 4 || key === 5)
            selectedKey = key;
        sigSendFunctionKey(key);
    }

    function setSelectPointer() {
        selectedKey = 0;
        sigSendFunctionKey(0);
    }

    Column {
        id: column
        x: 4
        y: 8
        spacing: 6
        Repeater {
            model: toolbars.tools
            Rectangle {
                objectName: "toolKey" + modelData.key
                width: 48
                height: 40
                radius: 4
                color: toolbars.selectedKey === modelData.key ? "#ff7e00" : (area.containsMouse ? "#4e5466" : "transparent")
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 3
                    width: 18
                    height: 18
                    sourceSize: Qt.size(36, 36)
                    source: "../images/tools/" + modelData.icon + ".svg"
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 3
                    color: "#ffffff"
                    font.pixelSize: 11
                    text: modelData.label
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: toolbars.press(modelData.key)
                }
            }
        }
    }
}
