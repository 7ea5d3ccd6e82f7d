import QtQuick 2.7
import PolygonPanel 1.0

// Created by the board view from this file's text (MxResLoader).
ShapePanelFrame {
    id: widget
    panel: polygonPanel

    function setPolygonPanelType(types) {
        polygonPanel.setInitWindowType(types);
    }

    PolygonPanel {
        id: polygonPanel
        z: 1
        anchors.fill: parent
    }
}
