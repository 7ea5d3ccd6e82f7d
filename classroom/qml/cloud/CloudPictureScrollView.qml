import QtQuick 2.15
import QtQuick.Controls 2.15
import "../tips"

// An answer image at the view's width and its own height, scrolled by drag
// or by the bar.
Rectangle {
    id: viewer

    property string imageUrl: ""
    readonly property Item image: part.item ? part.item.picture : null
    // Make the scrolled picture when first shown (ShownPart).
    property bool madeOnShow: false

    // a click anywhere closes the viewer; drags scroll it
    signal clicked()

    color: "#e6000000"

    ShownPart {
        id: part
        onFirstShow: viewer.madeOnShow
        sourceComponent: Item {
            readonly property alias picture: picture

            Flickable {
                id: flick
                anchors.fill: parent
                contentWidth: width
                contentHeight: picture.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    interactive: true
                    policy: ScrollBar.AsNeeded
                }

                MouseArea {
                    width: flick.width
                    height: Math.max(flick.height, picture.height)
                    onClicked: viewer.clicked()
                }

                Image {
                    id: picture
                    width: flick.width
                    height: implicitHeight
                    source: viewer.imageUrl
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                }
            }
        }
    }
}
