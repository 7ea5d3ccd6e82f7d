import QtQuick 2.12

// The page bar: previous, next, jump, add and delete page. Every button
// rests 500 ms after a click; Up and Down turn pages while it has the focus.
FocusScope {
    id: bar
    property int currentPage: 1
    property int totalPage: 1
    property int lockInterval: 500
    property bool locked: lockTimer.running
    // False while the window is blocked (a page image loading): no button acts.
    property bool disabledButton: true

    // gotoPage(type, pageNo, pageNumber) of the board host: 1 go to, 2 add, 3 delete.
    signal sigGotoPage(int type, int pageNo, int pageNumber)
    // The matching courseware operation: 0 previous, 1 next, 2 add, 4 go to.
    signal sigCoursewareOperation(int operationType, int operationIndex)
    signal sigTip(string message)

    width: 360
    height: 40

    Timer { id: lockTimer; interval: bar.lockInterval }

    function take() {
        if (lockTimer.running || !disabledButton)
            return false;
        lockTimer.start();
        return true;
    }
    function previousPage(withTips) {
        if (currentPage <= 1) {
            if (withTips)
                sigTip("已经到第一页了!");
            return;
        }
        sigGotoPage(1, Math.max(currentPage - 2, 0), totalPage);
        sigCoursewareOperation(0, 1);
    }
    function nextPage(withTips) {
        if (currentPage >= totalPage) {
            if (withTips)
                sigTip("已经到最后一页了!");
            return;
        }
        sigGotoPage(1, currentPage, totalPage);
        sigCoursewareOperation(1, 1);
    }
    function clickPrevious() { bar.forceActiveFocus(); if (take()) previousPage(true); }
    function clickNext() { bar.forceActiveFocus(); if (take()) nextPage(true); }
    function jumpTo(n) {
        bar.forceActiveFocus();
        if (!take())
            return;
        var page = Math.min(Math.max(n, 1), totalPage);
        sigGotoPage(1, page - 1, totalPage);
        sigCoursewareOperation(4, page - 1);
    }
    function addPage() {
        if (!take())
            return;
        sigGotoPage(2, currentPage, totalPage + 1);
        sigCoursewareOperation(2, currentPage);
    }
    function removePage() {
        if (!take())
            return;
        sigGotoPage(3, currentPage - 1, totalPage - 1);
    }

    Keys.onReleased: {
        if (event.key === Qt.Key_Up) {
            previousPage(false);
            event.accepted = true;
        } else if (event.key === Qt.Key_Down) {
            nextPage(false);
            event.accepted = true;
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: 14
        Text { text: "<"; opacity: bar.currentPage <= 1 ? 0.4 : 1
               MouseArea { anchors.fill: parent; enabled: !bar.locked; onClicked: bar.clickPrevious() } }
        Text { objectName: "pageText"; text: bar.currentPage + "/" + bar.totalPage }
        Text { text: ">"; opacity: bar.currentPage >= bar.totalPage ? 0.4 : 1
               MouseArea { anchors.fill: parent; enabled: !bar.locked; onClicked: bar.clickNext() } }
        Text { text: "+"; MouseArea { anchors.fill: parent; enabled: !bar.locked; onClicked: bar.addPage() } }
        Text { text: "-"; MouseArea { anchors.fill: parent; enabled: !bar.locked; onClicked: bar.removePage() } }
    }
}
