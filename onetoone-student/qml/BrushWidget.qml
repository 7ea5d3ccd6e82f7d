import QtQuick 2.7
import "board" as Pieces

// The student's pen panel: the classroom's panel, its colour and width
// handed straight to the board.
Pieces.BrushWidget {
    id: panel
    property var board: null
    onSendPenColor: if (board) board.setPenColor(penColors)
    onSendPenWidth: if (board) board.changeBrushSize(penWidths)
}
