import QtQuick 2.7

// A tool of the tool column: its picture follows the drawing right and the
// mouse; without the right any release answers with noRight().
Image {
    id: button

    property bool allowed: true
    property string restPicture: ""
    property string activePicture: ""
    property string nonePicture: ""
    property bool emitOnPress: false
    readonly property bool active: area.containsMouse || area.pressed

    signal triggered()
    signal noRight()

    source: !allowed ? nonePicture : (active ? activePicture : restPicture)

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onPressed: {
            if (button.allowed && button.emitOnPress)
                button.triggered();
        }
        onReleased: {
            if (!button.allowed)
                button.noRight();
            else if (!button.emitOnPress)
                button.triggered();
        }
    }
}
