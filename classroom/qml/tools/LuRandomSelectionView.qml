import QtQuick 2.7
import QtQuick.Window 2.2
import "../Configuration.js" as Cfg
import "../tips"

// The teacher's random pick: names of the online students flicker for a
// while, then the picked student's name stays.
Rectangle {
    id: randomView

    property real widthRate: Screen.width * 0.8 / 966.0
    property var studentList: []
    property var stuUserNameBufferList: []
    property int timerRunTimes: 0
    property string randomUserName: ""
    property string shownName: ""
    property bool currentUserCanOperation: false
    // true: every pick's data goes to the log.
    property bool logsData: false
    // Ticks of the animation and their pace; tests shorten the pace.
    property int animationSteps: 29
    property int stepMs: 200
    readonly property bool animating: animationTimer.running
    property real unit: widthRate * 0.7 * 0.35
    // Make the texts and buttons when first shown (ShownPart).
    property bool madeOnShow: false
    // true: hiding the view closes the pick (closeRandomView), and its close mark hides it.
    property bool closeOnHide: false

    signal closeRandomView()
    signal startRandom(var userId)

    width: 762 * unit
    height: 764 * unit
    radius: 20 * unit
    color: "#fff6ee"
    visible: false

    // students: the roster array (objects with "userId", "userName", "userOnline").
    function randomByGiveData(students, userId) {
        if (logsData)
            console.log("LuRandomSelectionView::randomByGiveData", JSON.stringify(students), userId);
        visible = true;
        studentList = students || [];
        var online = [];
        for (var i = 0; i < studentList.length; ++i) {
            if (studentList[i].userOnline == "1")
                online.push(studentList[i].userName);
        }
        stuUserNameBufferList = online;
        randomUserName = getUserNameById(userId);
        timerRunTimes = 0;
        animationTimer.restart();
    }

    onVisibleChanged: {
        if (!visible && closeOnHide)
            closeRandomView();
    }

    // An operator's start: one of the online names, each as likely; nothing
    // while a pick runs or with nobody online.
    function start() {
        var names = stuUserNameBufferList;
        if (!currentUserCanOperation || animationTimer.running || names.length === 0)
            return false;
        startRandom(getUserIdByName(names[Math.floor(Math.random() * names.length)]));
        return true;
    }

    function close() {
        if (closeOnHide)
            visible = false;
        else
            closeRandomView();
    }

    function getUserNameById(userId) {
        for (var i = 0; i < studentList.length; ++i) {
            if (studentList[i].userId == userId)
                return studentList[i].userName;
        }
        return "";
    }

    function getUserIdByName(userName) {
        for (var i = 0; i < studentList.length; ++i) {
            if (studentList[i].userName == userName)
                return studentList[i].userId;
        }
        return "";
    }

    Timer {
        id: animationTimer
        objectName: "animationTimer"
        interval: randomView.stepMs
        repeat: true
        onTriggered: {
            var names = randomView.stuUserNameBufferList;
            randomView.shownName = names.length > 0 ? names[Math.floor(Math.random() * names.length)] : "";
            randomView.timerRunTimes += 1;
            if (randomView.timerRunTimes >= randomView.animationSteps) {
                animationTimer.stop();
                randomView.shownName = randomView.randomUserName;
                randomView.timerRunTimes = 0;
            }
        }
    }

    ShownPart {
        onFirstShow: randomView.madeOnShow
        sourceComponent: Item {
            Text {
                anchors.top: parent.top
                anchors.topMargin: 60 * randomView.unit
                anchors.horizontalCenter: parent.horizontalCenter
                text: "随机选人"
                color: "#333333"
                font.family: Cfg.font_family
                font.pixelSize: 56 * randomView.unit
            }

            Rectangle {
                anchors.centerIn: parent
                width: parent.width * 0.7
                height: 180 * randomView.unit
                radius: 16 * randomView.unit
                color: "#ffffff"
                Text {
                    objectName: "shownName"
                    anchors.centerIn: parent
                    width: parent.width - 20 * randomView.unit
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: randomView.shownName
                    color: "#E33737"
                    font.family: Cfg.font_family
                    font.pixelSize: 72 * randomView.unit
                }
            }

            Rectangle {
                visible: randomView.currentUserCanOperation
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 60 * randomView.unit
                anchors.horizontalCenter: parent.horizontalCenter
                width: 300 * randomView.unit; height: 90 * randomView.unit; radius: 12 * randomView.unit
                color: "#ff5000"
                opacity: animationTimer.running ? 0.5 : 1
                Text { anchors.centerIn: parent; text: "开始"; color: "#ffffff"; font.pixelSize: 40 * randomView.unit }
                MouseArea {
                    anchors.fill: parent
                    enabled: !animationTimer.running
                    onClicked: randomView.start()
                }
            }

            Text {
                visible: randomView.currentUserCanOperation
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 24 * randomView.unit
                text: "×"
                color: "#999999"
                font.pixelSize: 60 * randomView.unit
                MouseArea { anchors.fill: parent; onClicked: randomView.close() }
            }
        }
    }
}
