import QtQuick 2.7

// The inside of a view (its texts, pictures and buttons), filling it. With
// `onFirstShow` it is made the first time the view shows and kept from then
// on, so a view that is never shown costs only its own properties and logic;
// without it, it is made with the view.
Loader {
    id: part

    property bool onFirstShow: false
    property bool shown: false

    anchors.fill: parent
    active: !onFirstShow || shown || (part.parent !== null && part.parent.visible)

    Connections {
        target: part.parent
        function onVisibleChanged() {
            if (part.parent.visible)
                part.shown = true;
        }
    }
}
