import QtQuick 2.7
import "board" as Pieces

// The student's expression panel: the classroom's panel; a chosen
// expression goes to the teacher through the board.
Pieces.InterfaceWidget {
    property var board: null
    onSigSendHttpsUrl: if (board) board.setInterfaceUrls(urls)
}
