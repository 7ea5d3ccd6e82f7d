import QtQuick 2.15
import "DoviReraz.js" as Rules

// The grid of the user's classes; a click opens the class.
Rectangle {
    id: mine
    property var manager: null
    property bool isStudentUser: true
    property var cards: []
    readonly property bool classOpen: classPage.visible
    signal enterRequested(string executionPlanId, int handleStatus)
    signal recordingsRequested(string executionPlanId)
    color: "white"

    function fill(answer) {
        var list = (answer && answer.data && answer.data.list) || [];
        var out = [];
        for (var i = 0; i < list.length; ++i)
            out.push(Rules.classCard(list[i]));
        cards = out;
    }
    function openClass(card) {
        classPage.visible = true;
        classPage.open(card);
    }
    function back() {
        classPage.visible = false;
    }
    function reload() {
        if (classPage.visible)
            classPage.showTab(classPage.tab);
        else if (manager)
            manager.getMiniLessonMyLesson("1", "-1");
    }

    GridView {
        id: grid
        objectName: "classGrid"
        visible: !classPage.visible
        anchors.fill: parent
        anchors.margins: 16
        cellWidth: 260
        cellHeight: 220
        model: mine.cards
        delegate: Rectangle {
            width: 244; height: 204; radius: 6; color: "#f7f8fa"
            Image { width: parent.width; height: 120; source: modelData.bigCoverUrl; fillMode: Image.PreserveAspectCrop }
            Column {
                y: 126; x: 8; spacing: 4
                Text { text: modelData.name; font.pixelSize: 15 }
                Text { text: modelData.categoryName; color: "#888888" }
                Text { text: modelData.teacherName; color: "#888888" }
            }
            MouseArea { anchors.fill: parent; onClicked: mine.openClass(modelData) }
        }
        footer: Text {
            visible: mine.cards.length > 0
            width: grid.width; horizontalAlignment: Text.AlignHCenter
            text: "没有更多课程了~~"
        }
    }
    Text {
        anchors.centerIn: parent
        visible: !classPage.visible && mine.cards.length === 0
        text: "暂时没有课程哦"
    }
    LuMyDoviRerazDetail {
        id: classPage
        objectName: "classPage"
        visible: false
        anchors.fill: parent
        manager: mine.manager
        isStudentUser: mine.isStudentUser
        onEnterRequested: mine.enterRequested(executionPlanId, handleStatus)
        onRecordingsRequested: mine.recordingsRequested(executionPlanId)
    }
}
