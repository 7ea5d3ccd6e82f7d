import QtQuick 2.12

// The random pick of an online student, mirrored as "roll".
Rectangle {
    id: randomView
    property var rosterData: []
    property var names: []
    property string pickedName: ""
    property string shownName: ""
    property int ticks: 0
    property bool running: false
    property bool currentUserCanOperation: true
    property int tickInterval: 200

    signal startRandom(string userId)
    signal closeRandomView()

    width: 300
    height: 200
    radius: 8
    visible: false
    onVisibleChanged: if (!visible) closeRandomView()

    function resetRandomModel(roster) {
        rosterData = roster;
        var online = [];
        for (var i = 0; i < roster.length; ++i) {
            if (roster[i].userOnline === "1")
                online.push(roster[i].userName);
        }
        names = online;
        shownName = online.length > 0 ? online[0] : "学生不在线~~";
    }
    function getUserNameById(userId) {
        for (var i = 0; i < rosterData.length; ++i) {
            if (rosterData[i].userId === userId)
                return rosterData[i].userName;
        }
        return "";
    }
    function idOfName(name) {
        for (var i = 0; i < rosterData.length; ++i) {
            if (rosterData[i].userName === name)
                return rosterData[i].userId;
        }
        return "";
    }
    function start() {
        if (running || names.length === 0 || !currentUserCanOperation)
            return;
        pickedName = names[Math.floor(Math.random() * names.length)];
        running = true;
        ticks = 0;
        startRandom(idOfName(pickedName));
        tick.start();
    }

    Timer {
        id: tick
        interval: randomView.tickInterval
        repeat: true
        onTriggered: {
            randomView.ticks++;
            randomView.shownName = randomView.names[Math.floor(Math.random() * randomView.names.length)];
            if (randomView.ticks >= 29) {
                stop();
                randomView.shownName = randomView.pickedName;
                randomView.running = false;
            }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 16
        Text { text: randomView.shownName; font.pixelSize: 24; anchors.horizontalCenter: parent.horizontalCenter }
        Text { text: "开始"; anchors.horizontalCenter: parent.horizontalCenter; opacity: randomView.running ? 0.4 : 1
               MouseArea { anchors.fill: parent; enabled: !randomView.running; onClicked: randomView.start() } }
    }
}
