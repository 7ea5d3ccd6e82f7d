import QtQuick 2.7

// The drawing tools: they react only while the teacher allows the brush.
Column {
    id: toobarWidget
    property var board: null
    property var popup: null
    property bool teacherEmpowerment: true
    spacing: 8

    function choose(tool) {
        if (!teacherEmpowerment) {
            if (popup)
                popup.setPopupWidget("noselectpower");
            return false;
        }
        if (!board)
            return false;
        if (tool === "pen")
            board.changeBrushSize(1.0 / 1024);
        else if (tool === "eraser")
            board.changeEraserSize(0.025);
        return true;
    }

    Repeater {
        model: [{ tool: "pen", label: qsTr("画笔") }, { tool: "eraser", label: qsTr("橡皮") }]
        Rectangle {
            width: 56; height: 40; radius: 4
            color: toobarWidget.teacherEmpowerment ? "#3c3c40" : "#2a2a2c"
            Text { anchors.centerIn: parent; text: modelData.label; color: "#ffffff" }
            MouseArea { anchors.fill: parent; onClicked: toobarWidget.choose(modelData.tool) }
        }
    }
}
