import QtQuick 2.12

// The classroom's shapes panel; a shape chosen is drawn by the board view.
GraphicWidget {
    property var toolBar: null
    unit: toolBar.unit
    onSigPolygon: {
        if (toolBar.boardView)
            toolBar.boardView.setDrawPolygon(polygons);
    }
}
