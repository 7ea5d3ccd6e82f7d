import QtQuick 2.7
import EllipsePanel 1.0

// Created by the board view from this file's text (MxResLoader).
ShapePanelFrame {
    id: widget
    panel: ellipsePanel

    function setPolygonPanelType() {
        ellipsePanel.setInitWindowType();
    }

    EllipsePanel {
        id: ellipsePanel
        z: 1
        anchors.fill: parent
    }
}
