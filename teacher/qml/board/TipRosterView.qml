import QtQuick 2.12

// The roster "花名册": one row per student with stage, authorisation,
// microphone, camera and reward; each toggle asks for the user's new rights.
Rectangle {
    id: roster
    property string teacherName: ""
    property var rows: []
    readonly property bool empty: rows.length === 0

    // updateUserAuthorize of the video bar: ends in setUserAuth.
    signal sigUpdateUserAuthorize(string userId, int up, int trail, int audio, int video)

    width: 520
    height: 320
    radius: 6
    border.color: "#d9dde3"
    visible: false

    function num(v) { return parseInt(v, 10) || 0; }
    function addRosterData(info) {
        var list = [];
        for (var i = 0; i < info.length; ++i) {
            var e = info[i];
            if (e.isteacher === "1") {
                teacherName = e.userName;
                continue;
            }
            list.push({ userId: e.userId, userName: e.userName, online: e.userOnline === "1",
                        up: num(e.userUp), trail: num(e.userAuth), audio: num(e.userAudio),
                        video: num(e.userVideo), reward: String(e.userReward) });
        }
        rows = list;
    }
    function rowOf(userId) {
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i].userId === userId)
                return i;
        }
        return -1;
    }
    function send(r) {
        sigUpdateUserAuthorize(r.userId, r.up, r.trail, r.audio, r.video);
        rows = rows.slice();
    }
    // Taking a student off the stage mutes it; back on stage, its microphone opens.
    function toggleStage(userId) {
        var i = rowOf(userId);
        if (i < 0)
            return;
        var r = rows[i];
        r.up = r.up === 1 ? 0 : 1;
        r.audio = r.up;
        send(r);
    }
    function toggleAuth(userId) {
        var i = rowOf(userId);
        if (i < 0)
            return;
        rows[i].trail = rows[i].trail === 1 ? 0 : 1;
        send(rows[i]);
    }
    function toggleMicrophone(userId) {
        var i = rowOf(userId);
        if (i < 0)
            return;
        rows[i].audio = rows[i].audio === 1 ? 0 : 1;
        send(rows[i]);
    }
    function updateLocalUserAuth(userId, up, trail, audio, video) {
        var i = rowOf(userId);
        if (i < 0)
            return;
        rows[i].up = up;
        rows[i].trail = trail;
        rows[i].audio = audio;
        rows[i].video = video;
        rows = rows.slice();
    }
    function updateMircphonStatus(audio) {
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i].up === 1)
                rows[i].audio = audio;
        }
        rows = rows.slice();
    }
    function resetStatus() {
        for (var i = 0; i < rows.length; ++i) {
            rows[i].reward = "0";
            rows[i].up = 1;
            rows[i].trail = 0;
            rows[i].audio = 1;
            rows[i].video = 1;
        }
        rows = rows.slice();
    }

    Column {
        x: 16
        y: 12
        spacing: 8
        Text { text: "花名册    " + roster.teacherName; font.bold: true }
        Row {
            spacing: 18
            Repeater { model: ["学生姓名", "上下台", "授权", "麦克风", "摄像头", "奖励"]; Text { text: modelData } }
        }
        Text { text: "暂时还没有学生进入教室哦～"; visible: roster.empty }
        Repeater {
            model: roster.rows
            Row {
                spacing: 18
                opacity: modelData.online ? 1 : 0.5
                Text { text: modelData.userName }
                Text { text: modelData.up === 1 ? "上台" : "下台"
                       MouseArea { anchors.fill: parent; onClicked: roster.toggleStage(modelData.userId) } }
                Text { text: modelData.trail === 1 ? "已授权" : "未授权"
                       MouseArea { anchors.fill: parent; onClicked: roster.toggleAuth(modelData.userId) } }
                Text { text: modelData.audio === 1 && modelData.up === 1 ? "开" : "关"
                       MouseArea { anchors.fill: parent; onClicked: roster.toggleMicrophone(modelData.userId) } }
                Text { text: modelData.video === 1 ? "开" : "关" }
                Text { text: modelData.reward }
            }
        }
    }
}
