import QtQuick 2.15

// Stands in for the homework writing board: records calls and reports a
// saved drawing at the path the test chose.
Item {
    signal sigBeSavedGrapAnswer(string imageUrl)

    property int clearCount: 0
    property int undoCount: 0
    property int fallbackCount: 0
    property var grabbedItem: null
    property string savedPath: ""

    function clearScreen() { clearCount += 1; }
    function undo() { undoCount += 1; }
    function fallback() { fallbackCount += 1; }
    function grapItemImage(itemObj) {
        grabbedItem = itemObj;
        if (savedPath !== "")
            sigBeSavedGrapAnswer(savedPath);
    }
}
