import QtQuick 2.7
import "board" as Pieces

// The student's eraser panel: the classroom's panel; a size is the board's
// eraser cursor, a clear wipes the page the teacher allowed drawing on.
Pieces.EraserWidget {
    property var board: null
    onSigSendEraserInfor: if (board) board.setCursorShapeTypes(types)
    onSigClearsCreeon: if (board) board.clearScreen()
}
