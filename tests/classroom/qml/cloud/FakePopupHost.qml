import QtQuick 2.15

// Records the popup keys the views ask for.
QtObject {
    property var keys: []
    function setPopupWidget(key) {
        var list = keys.slice();
        list.push(key);
        keys = list;
    }
}
