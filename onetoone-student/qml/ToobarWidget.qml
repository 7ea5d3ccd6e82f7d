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
    // The panels of keys 1 to 5, and the network view of key 6: each the
    // view itself or a Loader that makes it when first opened.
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
        var pen = made(panels[0]);
        var eraser = made(panels[1]);
        if (tool === "pen")
            board.changeBrushSize(pen ? pen.brushWidth : 1.0 / 1024);
        else if (tool === "eraser")
            board.changeEraserSize(eraser ? eraser.eraserSize : 0.025);
        return true;
    }

    // The view of a slot, or null while its Loader has not made it.
    function made(slot) {
        if (!slot)
            return null;
        return slot.sourceComponent !== undefined ? slot.item : slot;
    }

    // The view of a slot, made now if need be.
    function making(slot) {
        if (slot && slot.sourceComponent !== undefined)
            slot.active = true;
        return made(slot);
    }

    // A key of the column: its tool first, then its panel opened (or closed
    // again), the others closed.
    function openTool(keys) {
        if (keys === 6) {
            var view = making(networkView);
            if (view)
                view.visible = true;
            return;
        }
        if (keys === 1 && !choose("pen"))
            return;
        if (keys === 2 && !choose("eraser"))
            return;
        var slot = panels[keys - 1];
        var panel = making(slot);
        if (!panel)
            return;
        var opening = !panel.focus;
        for (var i = 0; i < panels.length; ++i) {
            var other = made(panels[i]);
            if (other)
                other.focus = false;
            panels[i].focus = false;
        }
        // A Loader passes the focus on only while it has it itself.
        slot.focus = opening;
        panel.focus = opening;
        if (opening && keys === 1) {
            panel.setPenColor();
            panel.setPenWidth();
        }
    }
}
