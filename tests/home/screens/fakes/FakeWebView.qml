import QtQuick 2.15

// Stands in for the web view: records the addresses opened and the page
// functions run, and reports a finished load at once.
Item {
    property url url
    property var opened: []
    property var scripts: []
    property int backs: 0
    property int reloads: 0
    signal loadFinished(bool ok)
    signal fullScreenAsked(bool on)

    function open(address) {
        var o = opened.slice();
        o.push(address);
        opened = o;
        url = address;
        loadFinished(true);
    }
    function callPage(script) {
        var s = scripts.slice();
        s.push(script);
        scripts = s;
    }
    function goBack() { backs++; }
    function reload() { reloads++; }
}
