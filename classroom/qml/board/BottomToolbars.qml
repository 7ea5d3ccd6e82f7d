import QtQuick 2.7

// Page bar: previous, current / total, next, page number input and jump.
// Pages shown count from 1; sigJumpPage carries an index counted from 0.
Rectangle {
    id: bar

    property bool whetherAllowedClick: true
    property int currentPage: 0
    property int totalPage: 0
    property real unit: typeof heightRate !== "undefined" ? heightRate : 1
    // A student who entered on request (type "B") does not turn pages.
    property bool operable: curriculumData.getCurrentUserType() !== "B"
    property bool upKeyDown: false
    property bool downKeyDown: false
    readonly property alias pageInput: pageInput

    signal sigJumpPage(int pages)
    signal applyPage()
    signal atLastPage()
    signal atFirstPage()

    width: 230 * unit
    height: 40 * unit
    radius: height / 2
    color: "#ffffff"
    border.color: "#e3e6e9"
    border.width: 1
    focus: true

    function setPrePage() { goPrevious(true); }
    function setNextPage() { goNext(true); }

    function goPrevious(remind) {
        if (!whetherAllowedClick) {
            applyPage();
            return;
        }
        sigJumpPage(currentPage - 2 < 0 ? 0 : currentPage - 2);
        if (remind && currentPage === 1)
            atFirstPage();
    }

    function goNext(remind) {
        if (!whetherAllowedClick) {
            applyPage();
            return;
        }
        sigJumpPage(currentPage > totalPage ? totalPage : currentPage);
        if (remind && currentPage !== 0 && currentPage === totalPage)
            atLastPage();
    }

    function inputPage() {
        var n = parseInt(pageInput.text, 10);
        return isNaN(n) || n <= 0 ? 1 : n;
    }

    function jump() {
        if (!whetherAllowedClick) {
            applyPage();
            return;
        }
        currentPage = inputPage();
        if (currentPage < 1)
            sigJumpPage(0);
        else if (currentPage > totalPage)
            sigJumpPage(totalPage - 1);
        else
            sigJumpPage(currentPage - 1);
    }

    function arrowPicture(name, highlighted) {
        if (!whetherAllowedClick)
            return "qrc:/images/" + name + "_nonetwox.png";
        return "qrc:/images/" + name + (highlighted ? "_sedtwox.png" : "twox.png");
    }

    Keys.onPressed: {
        if (event.key === Qt.Key_Up)
            upKeyDown = true;
        else if (event.key === Qt.Key_Down)
            downKeyDown = true;
        event.accepted = true;
    }
    Keys.onReleased: {
        if (event.key === Qt.Key_Up) {
            upKeyDown = false;
            goPrevious(false);
        } else if (event.key === Qt.Key_Down) {
            downKeyDown = false;
            goNext(false);
        }
        event.accepted = true;
    }

    Row {
        anchors.centerIn: parent
        spacing: 6 * bar.unit

        Image {
            id: previousButton
            anchors.verticalCenter: parent.verticalCenter
            width: 24 * bar.unit
            height: 24 * bar.unit
            enabled: bar.operable
            source: bar.arrowPicture("previous", previousArea.containsMouse || previousArea.pressed || bar.upKeyDown)
            MouseArea {
                id: previousArea
                anchors.fill: parent
                hoverEnabled: true
                onReleased: bar.goPrevious(true)
            }
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: bar.currentPage + " / " + bar.totalPage
            color: "#333333"
            font.family: "Microsoft YaHei"
            font.pixelSize: Math.max(1, 14 * bar.unit)
        }

        Image {
            id: nextButton
            anchors.verticalCenter: parent.verticalCenter
            width: 24 * bar.unit
            height: 24 * bar.unit
            enabled: bar.operable
            source: bar.arrowPicture("next", nextArea.containsMouse || nextArea.pressed || bar.downKeyDown)
            MouseArea {
                id: nextArea
                anchors.fill: parent
                hoverEnabled: true
                onReleased: bar.goNext(true)
            }
        }

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 40 * bar.unit
            height: 24 * bar.unit
            radius: 3 * bar.unit
            border.color: "#d3d8dc"
            border.width: 1
            enabled: bar.operable
            TextInput {
                id: pageInput
                anchors.fill: parent
                anchors.margins: 2
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                font.family: "Microsoft YaHei"
                font.pixelSize: Math.max(1, 13 * bar.unit)
                readOnly: !bar.whetherAllowedClick
                validator: IntValidator { bottom: 1; top: Math.max(1, bar.totalPage) }
                onAccepted: {
                    var n = bar.inputPage();
                    bar.currentPage = n;
                    bar.sigJumpPage(n - 1);
                }
            }
        }

        Text {
            id: jumpText
            anchors.verticalCenter: parent.verticalCenter
            text: "跳转"
            font.family: "Microsoft YaHei"
            font.pixelSize: Math.max(1, 14 * bar.unit)
            color: jumpArea.pressed ? "#ff5000" : (bar.whetherAllowedClick ? "#333333" : "#aaaaaa")
            MouseArea {
                id: jumpArea
                anchors.fill: parent
                onReleased: bar.jump()
            }
        }
    }
}
