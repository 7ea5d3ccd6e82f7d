import QtQuick 2.12
import QtQuick.Window 2.2
import "qrc:/classroom/qml/Configuration.js" as Cfg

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
    signal sigRemovePageAsked()

    property real unit: Screen.width * 0.8 / 966.0 / 1.5337

    width: 300 * unit
    height: 40 * unit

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
    // The delete button asks first (the window's delete-page question ends in removePage).
    function askRemovePage() {
        if (!locked && disabledButton)
            sigRemovePageAsked();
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

    function arrowPicture(name, highlighted, usable) {
        if (!usable)
            return "qrc:/classroom/qml/images/" + name + "_nonetwox.png";
        return "qrc:/classroom/qml/images/" + name + (highlighted ? "_sedtwox.png" : "twox.png");
    }

    // The classroom's page bar: a white pill with the arrows, the page, the
    // page number to go to, and the teacher's add and delete.
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "#ffffff"
        border.color: "#e3e6e9"
    }
    Row {
        anchors.centerIn: parent
        spacing: 8 * bar.unit
        Image {
            objectName: "previousButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 24 * bar.unit
            height: width
            readonly property bool usable: bar.currentPage > 1 && !bar.locked
            source: bar.arrowPicture("previous", previousArea.containsMouse, usable)
            MouseArea {
                id: previousArea
                anchors.fill: parent
                hoverEnabled: true
                enabled: !bar.locked
                onClicked: bar.clickPrevious()
            }
        }
        Text {
            objectName: "pageText"
            anchors.verticalCenter: parent.verticalCenter
            text: bar.currentPage + "/" + bar.totalPage
            color: "#333333"
            font.family: Cfg.font_family
            font.pixelSize: 14 * bar.unit
        }
        Image {
            objectName: "nextButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 24 * bar.unit
            height: width
            readonly property bool usable: bar.currentPage < bar.totalPage && !bar.locked
            source: bar.arrowPicture("next", nextArea.containsMouse, usable)
            MouseArea {
                id: nextArea
                anchors.fill: parent
                hoverEnabled: true
                enabled: !bar.locked
                onClicked: bar.clickNext()
            }
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 40 * bar.unit
            height: 24 * bar.unit
            radius: 3 * bar.unit
            border.color: "#d3d8dc"
            TextInput {
                id: pageInput
                objectName: "pageInput"
                anchors.fill: parent
                anchors.margins: 2
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                font.family: Cfg.font_family
                font.pixelSize: 13 * bar.unit
                validator: IntValidator { bottom: 1; top: Math.max(1, bar.totalPage) }
                onAccepted: bar.jumpTo(parseInt(text, 10) || 1)
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "跳转"
            color: "#ff5000"
            font.family: Cfg.font_family
            font.pixelSize: 13 * bar.unit
            MouseArea {
                anchors.fill: parent
                anchors.margins: -4 * bar.unit
                enabled: !bar.locked
                cursorShape: Qt.PointingHandCursor
                onClicked: bar.jumpTo(parseInt(pageInput.text, 10) || 1)
            }
        }
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 1; height: 20 * bar.unit; color: "#e3e6e9" }
        Repeater {
            // Add a page after this one; delete this one (asked first by the window).
            model: [["+", "addPage"], ["−", "askRemovePage"]]
            Rectangle {
                objectName: modelData[1] + "Button"
                anchors.verticalCenter: parent.verticalCenter
                width: 24 * bar.unit
                height: width
                radius: width / 2
                color: pageArea.containsMouse ? "#fff1e8" : "#f3f3f3"
                Text {
                    anchors.centerIn: parent
                    text: modelData[0]
                    color: pageArea.containsMouse ? "#ff5000" : "#666666"
                    font.pixelSize: 16 * bar.unit
                }
                MouseArea {
                    id: pageArea
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: !bar.locked
                    cursorShape: Qt.PointingHandCursor
                    onClicked: bar[modelData[1]]()
                }
            }
        }
    }
}
