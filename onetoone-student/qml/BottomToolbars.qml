import QtQuick 2.7

// The page bar: turns pages only with the teacher's permission and the page
// right; with the first alone it asks the teacher, without it says so.
Rectangle {
    id: bottomToolbars
    property var board: null
    property var popup: null
    property bool hasTeacherEmpowerment: true
    property bool whetherAllowedClick: false
    property int currentPage: 0
    property int totalPage: 1
    signal tip(string text)
    height: 40
    color: "#2e2e30"

    function turn(step) {
        if (hasTeacherEmpowerment && whetherAllowedClick) {
            var target = currentPage + step;
            if (board && target >= 0 && target < totalPage)
                board.goPage(target);
            return;
        }
        if (hasTeacherEmpowerment) {
            tip(qsTr("向老师发送翻页请求!"));
            if (board)
                board.setApplyPage();
            return;
        }
        if (popup)
            popup.setPopupWidget("noselectpower");
    }
    function previousPage() { turn(-1); }
    function nextPage() { turn(1); }

    Row {
        anchors.centerIn: parent
        spacing: 16
        Rectangle {
            width: 32; height: 28; radius: 4
            color: bottomToolbars.hasTeacherEmpowerment && bottomToolbars.whetherAllowedClick ? "#ff5000" : "#5a5a5e"
            Text { anchors.centerIn: parent; text: "<"; color: "#ffffff" }
            MouseArea { anchors.fill: parent; onClicked: bottomToolbars.previousPage() }
        }
        Text {
            text: (bottomToolbars.currentPage + 1) + "/" + bottomToolbars.totalPage
            color: "#ffffff"
            font.pixelSize: 16
        }
        Rectangle {
            width: 32; height: 28; radius: 4
            color: bottomToolbars.hasTeacherEmpowerment && bottomToolbars.whetherAllowedClick ? "#ff5000" : "#5a5a5e"
            Text { anchors.centerIn: parent; text: ">"; color: "#ffffff" }
            MouseArea { anchors.fill: parent; onClicked: bottomToolbars.nextPage() }
        }
    }
}
