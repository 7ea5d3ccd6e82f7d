import QtQuick 2.12
import ExternalCallChanncel 1.0

// The observer's video panel: its top bar's network row (delay, loss, grade,
// CPU), the lesson's students as they join the channel, the own rights and
// mute on the channel, the channel join at the start of the class, and the
// close request.
Item {
    id: strip
    property double heightRate: 1.0
    // The panel's own channel bridge, and the roster it works on.
    property var channel: ownChannel
    property var curriculum: null
    // The own entry (user id "0").
    property var ownEntry: ({ "up": "0", "trail": "0", "audio": "0", "video": "0", "online": "0", "videoMark": "0" })
    property var entries: ({})
    property var toolBar: null

    property int netStatus: 3
    property int netDelay: 3
    property int netLost: 0
    property int cpuRate: 20
    property int networkStatus: 3
    property bool teacherOnline: false
    // The class time the server gave at the start of the class.
    property string startClassTime: ""
    // The lesson's students that joined or left the channel, in that order.
    readonly property alias rows: rowModel

    signal closeRequested()
    signal sigCreatRoomFails()

    ExternalCallChanncel {
        id: ownChannel
        onSigJoinroom: strip.updateOnline(userId, status)
        onCreateRoomFail: strip.sigCreatRoomFails()
    }

    ListModel { id: rowModel }

    Connections {
        target: strip.curriculum
        function onSigListAllUserId(list) { strip.rebuildRows(list); }
    }
    Component.onCompleted: {
        if (curriculum)
            curriculum.getListAllUserId();
    }

    function rowOf(userId) {
        for (var i = 0; i < rowModel.count; ++i) {
            if (rowModel.get(i).userId === userId)
                return i;
        }
        return -1;
    }

    // One roster row, every field from the roster queries.
    function rowFor(id) {
        var c = curriculum;
        return { "userId": id, "uid": c.getUserUid(id), "userUp": c.getUserUpStatus(id), "userMute": 0,
                 "userName": c.getUserName(id), "userOnline": c.justUserOnline(id),
                 "userAuth": c.getUserIdBrushPermissions(id), "isVideo": c.getIsVideo(),
                 "userAudio": c.getUserPhone(id), "userVideo": c.getUserCamcera(id), "imagePath": c.getUserUrl(id),
                 "isteacher": c.isTeacher(id), "supplier": c.getUserChanncel(), "volumes": "0",
                 "headPicture": c.getUserPicture(id), "trophyNumber": c.getRewardNum(id), "videoMark": "0" };
    }

    // The whole roster again; "0" is the observer itself and gets no row.
    function rebuildRows(list) {
        rowModel.clear();
        for (var i = 0; i < list.length; ++i) {
            if (String(list[i]) !== "0")
                rowModel.append(rowFor(String(list[i])));
        }
    }

    // A channel join or leave: the entry is added when missing; online and video follow it.
    function updateOnline(userId, status) {
        var id = String(userId);
        var i = rowOf(id);
        if (i < 0 && curriculum) {
            rowModel.append(rowFor(id));
            i = rowModel.count - 1;
        }
        if (i < 0)
            return;
        rowModel.setProperty(i, "userOnline", String(status));
        rowModel.setProperty(i, "userVideo", String(status));
    }

    function refreshAvColumns() {
        for (var i = 0; i < rowModel.count; ++i) {
            var id = rowModel.get(i).userId;
            rowModel.setProperty(i, "userVideo", curriculum.getUserCamcera(id));
            rowModel.setProperty(i, "userAudio", curriculum.getUserPhone(id));
        }
    }

    // The board's prompts that change single columns of the roster.
    function handlPromptInterfaceHandl(code) {
        if (!curriculum)
            return;
        var i;
        if (code === "51") {
            for (i = 0; i < rowModel.count; ++i)
                rowModel.setProperty(i, "userOnline", curriculum.justUserOnline(rowModel.get(i).userId));
            teacherOnline = curriculum.justTeacherOnline();
        } else if (code === "61") {
            channel.changeChanncel();
            for (i = 0; i < rowModel.count; ++i) {
                rowModel.setProperty(i, "isVideo", curriculum.getIsVideo());
                rowModel.setProperty(i, "supplier", curriculum.getUserChanncel());
            }
        } else if (code === "62") {
            for (i = 0; i < rowModel.count; ++i)
                rowModel.setProperty(i, "userAuth", curriculum.getUserIdBrushPermissions(rowModel.get(i).userId));
        } else if (code === "68") {
            refreshAvColumns();
        }
    }

    // The class started: the observer joins the channel the lesson names.
    function setStartClassTimeData(times) {
        startClassTime = String(times);
        channel.initVideoChancel();
        if (curriculum)
            refreshAvColumns();
    }

    // Mute-all for the own user: "0" mutes, "1" restores.
    function updateMute(userId, muteStatus) {
        if (curriculum && userId === curriculum.getCurrentUserId())
            channel.closeAudio(String(muteStatus));
    }

    // The teacher left or the class is over: leave the channel, stay in the room.
    function closeVideo() {
        channel.setStayInclassroom();
    }

    function updateNetworkStatus(status, delay, lost) {
        netStatus = status;
        netDelay = delay === undefined ? 0 : delay;
        netLost = lost === undefined ? 0 : lost;
    }

    function gradeText(status) {
        return status === 3 ? "优" : status === 2 ? "良" : status === 1 ? "差" : "";
    }
    function gradeColor(status) {
        return status === 3 ? "#55AE24" : status === 2 ? "#EECA00" : "#FF0000";
    }

    // The board's rights change for one user; the roster view is not told.
    function updateUserAuthorize(userId, up, trail, audio, video) {
        var all = entries;
        all[userId] = { "up": String(up), "trail": String(trail), "audio": String(audio), "video": String(video),
                        "online": String(up) };
        entries = all;
        var row = rowOf(String(userId));
        // A student's video mark only while on stage with video on.
        if (row >= 0)
            rowModel.setProperty(row, "videoMark", String(up) !== "0" && String(video) !== "0" ? "1" : "0");
        if (!curriculum || userId !== curriculum.getCurrentUserId())
            return;
        var own = ownEntry;
        own.up = String(up);
        own.trail = String(trail);
        own.online = String(up);
        if (String(up) === "0") {
            channel.closeAudio("0");
            channel.closeVideo("0");
            own.audio = "0";
            own.video = "0";
            own.videoMark = "0";
            if (toolBar)
                toolBar.disableButton = false;
        } else {
            if (own.videoMark === "0")
                channel.closeVideo("1");
            channel.closeAudio(String(audio));
            own.audio = String(audio);
            own.video = String(video);
            own.videoMark = "1";
        }
        ownEntry = own;
    }

    Rectangle {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 40 * heightRate
        color: "#f6f6f6"

        Row {
            id: networkRow
            objectName: "networkRow"
            anchors.right: closeButton.left
            anchors.rightMargin: 40 * heightRate
            anchors.verticalCenter: parent.verticalCenter
            spacing: 30 * heightRate
            Text { objectName: "delayText"; text: "网络延迟：" + strip.netDelay + "ms"; color: "#333333"; font.pixelSize: 18 * heightRate }
            Text { objectName: "lostText"; text: "丢包率：" + strip.netLost + "%"; color: "#333333"; font.pixelSize: 18 * heightRate }
            Row {
                Text { text: "网络状态："; color: "#333333"; font.pixelSize: 18 * heightRate }
                Text {
                    objectName: "gradeText"
                    text: strip.gradeText(strip.netStatus)
                    color: strip.gradeColor(strip.netStatus)
                    font.pixelSize: 18 * heightRate
                }
            }
            Text { objectName: "cpuText"; text: "系统CPU：" + strip.cpuRate + "%"; color: "#333333"; font.pixelSize: 18 * heightRate }
        }

        Text {
            id: closeButton
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.rightMargin: 10 * heightRate
            anchors.verticalCenter: parent.verticalCenter
            text: "×"
            font.pixelSize: 24 * heightRate
            MouseArea {
                anchors.fill: parent
                onClicked: strip.closeRequested()
            }
        }
    }

    Column {
        id: studentColumn
        objectName: "studentColumn"
        anchors.top: topBar.bottom
        anchors.topMargin: 10 * heightRate
        anchors.left: parent.left
        anchors.leftMargin: 10 * heightRate
        spacing: 6 * heightRate
        Repeater {
            model: rowModel
            Row {
                spacing: 8 * heightRate
                Rectangle {
                    width: 10 * heightRate
                    height: width
                    radius: width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    color: model.userOnline === "1" ? "#55AE24" : "#cccccc"
                }
                Text { text: model.userName; color: "#333333"; font.pixelSize: 16 * heightRate }
                Text { visible: model.videoMark === "1"; text: "●"; color: "#ff5000"; font.pixelSize: 16 * heightRate }
            }
        }
    }
}
