import QtQuick 2.12

QtObject {
    property string polygonPanelFrame: ""
    property string ellipsePanelFrame: ""
}
