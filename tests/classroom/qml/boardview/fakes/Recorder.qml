import QtQuick 2.7

// Remembers every call made on it, in order.
QtObject {
    property var calls: []

    function record(name, args) {
        var list = calls.slice();
        list.push({"name": name, "args": Array.prototype.slice.call(args)});
        calls = list;
    }
    function callsOf(name) { return calls.filter(function (c) { return c.name === name; }); }
    function count(name) { return callsOf(name).length; }
    function last(name) {
        var list = callsOf(name);
        return list.length > 0 ? list[list.length - 1].args : undefined;
    }
    function clear() { calls = []; }
}
