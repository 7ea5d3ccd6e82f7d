import QtQuick 2.7
import "board" as Pieces

// The student's picture panel: the classroom's panel; the window picks or
// grabs the picture, the board sends its address.
Pieces.PictureWidget {
    property var board: null
}
