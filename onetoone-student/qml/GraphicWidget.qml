import QtQuick 2.7
import "board" as Pieces

// The student's shape panel: the classroom's panel opening the board's
// polygon or ellipse tool.
Pieces.GraphicWidget {
    property var board: null
    onSigPolygon: {
        if (!board)
            return;
        if (polygons === 0)
            board.openEllipsePanel();
        else
            board.openPolygonPanel(polygons);
    }
}
