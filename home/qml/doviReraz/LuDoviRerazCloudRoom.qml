import QtQuick 2.15

// The outside web classroom and the answer pages in a web view. Back asks the
// main page's exit confirmation; a confirmed exit stops the page.
Rectangle {
    id: room
    property string webViewSource: "LuDoviRerazWebView.qml"
    property bool pageShown: false
    readonly property var view: viewLoader.item
    signal exitConfirmRequested()
    signal fullScreenAsked(bool on)
    color: "white"

    function open(address) {
        visible = true;
        pageShown = false;
        if (view)
            view.open(address);
    }
    // After the confirmation: hide, and load "1" to stop whatever the page does.
    function stop() {
        visible = false;
        if (view)
            view.open("1");
    }

    Loader {
        id: viewLoader
        objectName: "cloudRoomView"
        anchors { fill: parent; topMargin: 40 }
        source: room.webViewSource
        visible: room.pageShown
    }
    Connections {
        target: viewLoader.item
        ignoreUnknownSignals: true
        function onLoadFinished(ok) { room.pageShown = ok; }
        function onFullScreenAsked(on) { room.fullScreenAsked(on); }
    }
    Text {
        objectName: "cloudRoomBack"
        x: 12; y: 10
        text: "< 返回"
        MouseArea { anchors.fill: parent; onClicked: room.exitConfirmRequested() }
    }
}
