import QtQuick 2.12
import "qrc:/classroom/qml/tips" as Tips

// The teacher's roster "花名册": the classroom's roster window, operable. A
// click on a student's stage, right or microphone asks for the student's new
// rights (the stage takes the microphone with it); a click on the reward
// gives a reward.
Tips.TipRosterView {
    id: roster

    readonly property bool empty: rows.count === 0

    // updateUserAuthorize of the video bar: ends in setUserAuth.
    signal sigUpdateUserAuthorize(string userId, int up, int trail, int audio, int video)
    // sendTrophy of the board view.
    signal sigReward(string userId)

    visible: false
    operable: true
    micWithStage: true

    onSigCellClicked: {
        if (column === 0)
            toggleStage(userId);
        else if (column === 1)
            toggleAuth(userId);
        else if (column === 2)
            toggleMicrophone(userId);
        else if (column === 4)
            giveReward(userId);
    }

    function num(v) { return parseInt(v, 10) || 0; }
    function rightsOf(userId) {
        var i = indexOf(userId);
        if (i < 0)
            return null;
        var r = rows.get(i);
        return { up: num(r.downStatus), trail: num(r.authorize), audio: num(r.mircphon), video: num(r.camera) };
    }
    function ask(userId, r) {
        updateUserAuth(userId, r.up, r.trail, r.audio, r.video);
        sigUpdateUserAuthorize(userId, r.up, r.trail, r.audio, r.video);
    }
    // Off the stage is also off the microphone; back on stage, the microphone opens.
    function toggleStage(userId) {
        var r = rightsOf(userId);
        if (!r)
            return;
        r.up = r.up === 1 ? 0 : 1;
        r.audio = r.up;
        ask(userId, r);
    }
    function toggleAuth(userId) {
        var r = rightsOf(userId);
        if (!r)
            return;
        r.trail = r.trail === 1 ? 0 : 1;
        ask(userId, r);
    }
    function toggleMicrophone(userId) {
        var r = rightsOf(userId);
        if (!r)
            return;
        r.audio = r.audio === 1 ? 0 : 1;
        ask(userId, r);
    }
    function giveReward(userId) {
        if (indexOf(userId) >= 0)
            sigReward(userId);
    }
    function rewardOf(userId) {
        var i = indexOf(userId);
        return i < 0 ? -1 : rows.get(i).reward;
    }
    // A received "auth" (the message side's sigUserAuth).
    function updateLocalUserAuth(userId, up, trail, audio, video) {
        updateUserAuth(userId, up, trail, audio, video);
    }
}
