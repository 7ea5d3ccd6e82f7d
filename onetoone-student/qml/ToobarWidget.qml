import QtQuick 2.7
import "board" as Pieces

// The tool column (pen, eraser, expressions, picture, shapes and the network
// entry): the classroom's column and pictures. The drawing tools react only
// while the teacher allows the brush; each opens its panel beside the column.
Pieces.ToobarWidget {
    id: toobarWidget
    objectName: "toolColumn"
    property var board: null
    property var popup: null
    // The panels of keys 1 to 5, and the network view of key 6.
    property var panels: []
    property var networkView: null

    onNoSelectPower: if (popup) popup.setPopupWidget("noselectpower")
    onSigSendFunctionKey: openTool(keys)

    function choose(tool) {
        if (!teacherEmpowerment) {
            if (popup)
                popup.setPopupWidget("noselectpower");
            return false;
        }
        if (!board)
            return false;
        if (tool === "pen")
            board.changeBrushSize(panels.length > 0 ? panels[0].brushWidth : 1.0 / 1024);
        else if (tool === "eraser")
            board.changeEraserSize(panels.length > 1 ? panels[1].eraserSize : 0.025);
        return true;
    }

    // A key of the column: its tool first, then its panel opened (or closed
    // again), the others closed.
    function openTool(keys) {
        if (keys === 6) {
            if (networkView)
                networkView.visible = true;
            return;
        }
        if (keys === 1 && !choose("pen"))
            return;
        if (keys === 2 && !choose("eraser"))
            return;
        var panel = panels[keys - 1];
        if (!panel)
            return;
        var opening = !panel.focus;
        for (var i = 0; i < panels.length; ++i)
            panels[i].focus = false;
        panel.focus = opening;
        if (opening && keys === 1) {
            panel.setPenColor();
            panel.setPenWidth();
        }
    }
}
