import QtQuick 2.12
import WhiteBoard 1.0

// The whiteboard plug-in's board item, in a file of its own so that a
// missing plug-in leaves the window up without a board.
WhiteBoard {
    id: whiteBoard0
    objectName: "whiteBoard0"
}
