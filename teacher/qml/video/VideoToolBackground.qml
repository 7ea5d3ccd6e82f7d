import QtQuick 2.12
import CurriculumData 1.0
// The classroom's strip, compiled in under "classroom/qml/".
import "qrc:/classroom/qml/video" as Classroom

// The teacher's video strip: the classroom's strip (tiles, channel, network
// indicator, the leave button) with what the teacher's side adds: the class
// time, minimise, the rights set from the roster and the joins of students.
Classroom.VideoToolBackground {
    id: strip

    // The user id the window last named (sigUserName).
    property string bUserId: ""
    // The class clock's tick; tests shorten it.
    property int classTickMs: 1000
    readonly property bool classTimerRunning: classTimer.running

    // The rights set of a participant: [up, trail, audio, video].
    signal sigSetUserAuth(string userId, var authStatus)
    signal sigPlayerAudio(string audioUrl, string audioName)
    signal sigMinFrom()

    // The channel opens with the class ("opencarm"): the clock starts with it.
    onAudioVideoHandlChanged: {
        if (audioVideoHandl && !classTimer.running) {
            currentLengthTime = 0;
            classTimer.start();
        }
    }

    // Stateless: it reads what the strip's own instance reads.
    CurriculumData { id: curriculumData }

    Timer {
        id: classTimer
        interval: strip.classTickMs
        repeat: true
        onTriggered: strip.currentLengthTime += 1
    }

    Timer {
        id: joinTipTimer
        interval: strip.tipsShowMs
        onTriggered: strip.tipsText = ""
    }

    // The teacher's tile first, then the students already in the room; the
    // teacher's name is the lesson teacher's (the own record has none).
    function fillTiles(list) {
        tileModel.clear();
        for (var i = 0; i < list.length; ++i) {
            var entry = tileEntry(list[i]);
            if (list[i] === "0")
                entry.userName = curriculumData.getUserInfo("0").userName || "";
            tileModel.append(entry);
        }
    }

    // The board's rights report: the tile shows what the server now holds.
    function sysnUserAuthorize(userId, up, trail, audio, video) {
        var index = indexOfUser(String(userId));
        if (index < 0)
            return;
        setTile(index, "userUp", String(up));
        setTile(index, "userAuth", String(trail));
        setTile(index, "userAudio", String(audio));
        setTile(index, "userVideo", String(video));
    }

    // A change from the roster: shown at once and sent through the window.
    function updateUserAuthorize(userId, up, trail, audio, video) {
        currentUp = up;
        currentUserAuth = trail;
        currentUserAudio = audio;
        currentUserVideo = video;
        sysnUserAuthorize(userId, up, trail, audio, video);
        sigSetUserAuth(String(userId), [up, trail, audio, video]);
    }

    // A student entered the channel: a tile for a student of the lesson, the
    // roster refreshed and, on entering, a short tip.
    function joinRoom(uid, userId, status) {
        var id = String(userId);
        if (indexOfUser(id) < 0 && curriculumData.isAttend(id))
            addUserInfo(id);
        var index = indexOfUser(id);
        setTile(index, "userOnline", String(status));
        setTile(index, "isVideo", String(status));
        if (rosterView)
            rosterView.addRosterData(curriculumData.getRosterInfo());
        if (Number(status) === 1 && indexOfUser(id) >= 0) {
            tipsText = curriculumData.getUserName(id) + "，进入教室了";
            joinTipTimer.restart();
        }
    }

    // The room's word on who is linked: a student whose link went shows as
    // away until it is back; no tile is made for it.
    function showOnline(userId, status) {
        var index = indexOfUser(String(userId));
        if (index >= 0)
            setTile(index, "userOnline", String(status));
    }

    // Asked again after the board said a courseware was not ready: the lesson
    // line is read anew.
    function getCoursewareInfo() {
        titleText = curriculumData.curriculumName;
        timeProgressBarsTexts = curriculumData.startToEndTime;
    }

    Text {
        objectName: "classTime"
        anchors.left: parent.left
        anchors.leftMargin: 20 * strip.widthRates
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8 * strip.heightRates
        text: "上课时长 " + strip.currentLengthTimeStr
        color: "#333333"
        font.pixelSize: 13 * strip.ratesRates
    }

    Rectangle {
        objectName: "minimizeButton"
        anchors.right: strip.leaveButton.left
        anchors.rightMargin: 10 * strip.widthRates
        y: strip.leaveButton.y
        width: strip.leaveButton.height
        height: width
        radius: 4
        color: minArea.containsMouse ? "#e0e4ea" : "#ffffff"
        border.color: "#c8ccd2"
        Rectangle {
            anchors.centerIn: parent
            width: parent.width * 0.5
            height: 2
            color: "#666666"
        }
        MouseArea {
            id: minArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: strip.sigMinFrom()
        }
    }
}
