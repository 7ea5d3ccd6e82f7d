import QtQuick 2.12

// A tile's picture: nothing drawn.
Item {
    property string imageId: ""
}
