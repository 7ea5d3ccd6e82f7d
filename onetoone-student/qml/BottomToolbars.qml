import QtQuick 2.7
import "board" as Pieces

// The page bar (the classroom's, with its pictures): turns pages only with
// the teacher's permission and the page right; with the first alone it asks
// the teacher, without it says so. Pages count from 0 here.
Item {
    id: bottomToolbars
    objectName: "pageBar"
    property var board: null
    property var popup: null
    property bool hasTeacherEmpowerment: true
    property bool whetherAllowedClick: false
    property int currentPage: 0
    property int totalPage: 1
    property real unit: 1
    readonly property alias bar: bar
    signal tip(string text)
    width: bar.width
    height: bar.height
    // Set, not bound: the bar's own jump writes its page too.
    onCurrentPageChanged: bar.currentPage = currentPage + 1

    function turn(step) {
        if (hasTeacherEmpowerment && whetherAllowedClick) {
            goTo(currentPage + step);
            return;
        }
        refused();
    }
    function previousPage() { turn(-1); }
    function nextPage() { turn(1); }

    function goTo(target) {
        if (board && target >= 0 && target < totalPage)
            board.goPage(target);
    }

    // A press without both rights.
    function refused() {
        if (hasTeacherEmpowerment) {
            tip(qsTr("向老师发送翻页请求!"));
            if (board)
                board.setApplyPage();
            return;
        }
        if (popup)
            popup.setPopupWidget("noselectpower");
    }

    Pieces.BottomToolbars {
        id: bar
        unit: bottomToolbars.unit
        operable: true
        whetherAllowedClick: bottomToolbars.hasTeacherEmpowerment && bottomToolbars.whetherAllowedClick
        Component.onCompleted: currentPage = bottomToolbars.currentPage + 1
        totalPage: bottomToolbars.totalPage
        onSigJumpPage: bottomToolbars.goTo(pages)
        onApplyPage: bottomToolbars.refused()
    }
}
