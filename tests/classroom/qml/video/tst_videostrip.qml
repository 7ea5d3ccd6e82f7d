import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/video"

// The video strip over the real roster model and channel switch, with the
// stand-in engine's simulated room ("room").
Item {
    id: root
    width: 1440
    height: 900

    QtObject {
        id: fakeToolBar
        property bool disableButton: true
    }
    QtObject {
        id: fakeBoardView
        property bool isHandl: true
        property int trophies: 0
        function showTrophy() { trophies += 1; }
    }
    QtObject {
        id: fakeRosterView
        property var calls: []
        function updateUserAuth(userId, up, trail, audio, video) { calls.push(["auth", userId, up, trail, audio, video]); }
        function updateOnline(userId, status) { calls.push(["online", userId, status]); }
        function updateMircphonStatus(userId, status) { calls.push(["mute", userId, status]); }
    }
    QtObject {
        id: fakeQos
        property var calls: []
        function networkQuality(lost, delay, ip) { calls.push([lost, delay, ip]); }
    }

    Component {
        id: stripComponent
        VideoToolBackground {
            fullWidths: 1440
            fullHeights: 900
            heightRate: 1.0
            tipsShowMs: 150
            toolBar: fakeToolBar
            boardView: fakeBoardView
            rosterView: fakeRosterView
            qosApi: fakeQos
        }
    }
    Component { id: signalSpy; SignalSpy { } }

    TestCase {
        name: "VideoStrip"
        when: windowShown

        function init() {
            room.reset();
            fakeToolBar.disableButton = true;
            fakeBoardView.isHandl = true;
            fakeBoardView.trophies = 0;
            fakeRosterView.calls = [];
            fakeQos.calls = [];
        }

        function cleanup() {
            room.leave();
        }

        function tile(strip, userId) {
            var i = strip.indexOfUser(userId);
            return i < 0 ? null : strip.tileModel.get(i);
        }

        function tileItem(strip, userId) {
            strip.tileList.forceLayout();
            return findChild(strip.tileList, "tile_" + userId);
        }

        function userIds(strip) {
            var ids = [];
            for (var i = 0; i < strip.tileModel.count; ++i)
                ids.push(strip.tileModel.get(i).userId);
            return ids;
        }

        function enter(strip) {
            strip.setStartClassTimeData("0");
            tryVerify(function() { return room.joined(); }, 5000);
        }

        function test_oneTilePerParticipant() {
            var strip = createTemporaryObject(stripComponent, root);
            // The list gives the teacher and the own tile; the others join.
            compare(userIds(strip), ["tea-1", "0"]);
            compare(tile(strip, "tea-1").userName, "王老师");
            compare(tile(strip, "tea-1").isteacher, "1");
            compare(tile(strip, "0").userName, "我");
            compare(tile(strip, "0").uid, 0);
            compare(strip.titleText, "小组课 第三讲");
            compare(strip.totalLengthTime, 45);

            enter(strip);
            verify(strip.audioVideoHandl);
            room.addRemoteUser("2001", true);
            room.addRemoteUser("2002", false);
            room.addRemoteUser("1001", true);
            tryCompare(strip.tileModel, "count", 4, 5000);
            tryVerify(function() { return fakeRosterView.calls.filter(function(c) { return c[0] === "online"; }).length === 3; });
            compare(userIds(strip), ["tea-1", "0", "stu-a", "stu-b"]);
            compare(tile(strip, "stu-a").uid, 2001);
            compare(tile(strip, "stu-a").makeIndex, 3);
            compare(tile(strip, "stu-b").userName, "小红");
            verify(strip.isTeaLogin);
            // A second join of someone already shown adds nothing.
            room.removeRemoteUser("2001");
            room.addRemoteUser("2001", true);
            tryVerify(function() { return fakeRosterView.calls.filter(function(c) { return c[0] === "online"; }).length >= 5; });
            compare(strip.tileModel.count, 4);
            compare(strip.tileList.width, 4 * 258);
        }

        function test_listWidth_data() {
            return [{ tag: "five tiles", extra: 3, width: 5 * 258 }, { tag: "six tiles", extra: 4, width: 1440 - 80 },
                    { tag: "eight tiles", extra: 6, width: 1440 - 80 }];
        }

        function test_listWidth(row) {
            var strip = createTemporaryObject(stripComponent, root);
            for (var i = 0; i < row.extra; ++i)
                strip.addUserInfo("guest-" + i);
            compare(strip.tileList.width, row.width);
        }

        function test_tileShowsTheFramesOfItsUid() {
            var strip = createTemporaryObject(stripComponent, root);
            enter(strip);
            room.addRemoteUser("2001", true);
            room.addRemoteUser("2002", false);
            tryCompare(strip.tileModel, "count", 4, 5000);
            room.setRights("stu-a", "1", "1");
            room.setInRoom("stu-a", true);
            strip.handlPromptInterfaceHandl("51");
            var render = findChild(tileItem(strip, "stu-a"), "render");
            compare(render.imageId, "2001");
            verify(render.visible);
            tryVerify(function() { return room.renderHasPicture(render); }, 5000);
            verify(!room.renderHasPicture(findChild(tileItem(strip, "stu-b"), "render")));
            compare(findChild(tileItem(strip, "0"), "render").imageId, "0");
        }

        // Levels arrive per channel uid: they must reach the tile of that uid.
        function test_volumeByUid_data() {
            return [
                { tag: "level 0", level: 0, picture: "mic_level1" },
                { tag: "level 1", level: 1, picture: "mic_level1" },
                { tag: "level 3", level: 3, picture: "mic_level3" },
                { tag: "level 5", level: 5, picture: "mic_level5" },
                { tag: "level 6", level: 6, picture: "mic_level5" },
                { tag: "level 7", level: 7, picture: "" },
                { tag: "level 8", level: 8, picture: "" }
            ];
        }

        function test_volumeByUid(row) {
            var strip = createTemporaryObject(stripComponent, root);
            strip.addUserInfo("stu-a");
            strip.addUserInfo("stu-b");
            room.reportLevel(2001, row.level);
            compare(tile(strip, "stu-a").volumes, String(row.level));
            compare(tile(strip, "stu-b").volumes, "0");
            var mic = String(findChild(tileItem(strip, "stu-a"), "mic").source);
            if (row.picture === "")
                compare(mic, "");
            else
                verify(mic.indexOf(row.picture + ".svg") >= 0, mic);
            // The own microphone reports on uid 0.
            room.reportLevel(0, 2);
            compare(tile(strip, "0").volumes, "2");
        }

        function test_volumeFromTheStandInEngine() {
            var strip = createTemporaryObject(stripComponent, root);
            enter(strip);
            room.addRemoteUser("2002", false);
            tryCompare(strip.tileModel, "count", 3, 5000);
            room.setSpeaker("2002", 200);
            tryVerify(function() { return tile(strip, "stu-b").volumes !== "0"; }, 5000);
        }

        function test_microphonePicturesWithoutAudio() {
            var strip = createTemporaryObject(stripComponent, root);
            strip.addUserInfo("stu-a");
            strip.updateStudentStatus("stu-a", "0", "1", "1");
            strip.updateStudentStatus("tea-1", "0", "1", "1");
            verify(String(findChild(tileItem(strip, "stu-a"), "mic").source).indexOf("mic_off.svg") >= 0);
            verify(String(findChild(tileItem(strip, "tea-1"), "mic").source).indexOf("mic_plain.svg") >= 0);
        }

        // "auth" sending the own user off stage closes the own microphone in
        // the engine, even with an audio value of 1; back on stage it follows
        // the audio value.
        function test_authDrivesTheOwnMicrophone() {
            var strip = createTemporaryObject(stripComponent, root);
            enter(strip);
            tryVerify(function() { return room.microphoneOpen(); }, 3000);

            strip.updateUserAuthorize("stu-self", 0, 1, 1, 1);
            tryVerify(function() { return !room.microphoneOpen(); }, 3000);
            compare(tile(strip, "0").userUp, "0");
            compare(tile(strip, "0").userAudio, "0");
            verify(fakeToolBar.disableButton);

            strip.updateUserAuthorize("stu-self", 1, 0, 1, 1);
            tryVerify(function() { return room.microphoneOpen(); }, 3000);
            compare(tile(strip, "0").userAudio, "1");
            verify(!fakeToolBar.disableButton);

            strip.updateUserAuthorize("stu-self", 1, 0, 0, 1);
            tryVerify(function() { return !room.microphoneOpen(); }, 3000);
            var last = fakeRosterView.calls[fakeRosterView.calls.length - 1];
            compare(last[0], "auth");
            compare(last[1], "0");
        }

        function test_authOfAnotherStudent() {
            var strip = createTemporaryObject(stripComponent, root);
            strip.addUserInfo("stu-a");
            strip.updateUserAuthorize("stu-a", 1, 1, 0, 1);
            compare(tile(strip, "stu-a").userAuth, "1");
            compare(tile(strip, "stu-a").userAudio, "0");
            compare(tile(strip, "stu-a").userMute, 1);
            compare(tile(strip, "stu-a").userOnline, "1");
            compare(tile(strip, "0").userAuth, "0");
            compare(fakeRosterView.calls[fakeRosterView.calls.length - 1][1], "stu-a");
        }

        function test_muteAll() {
            var strip = createTemporaryObject(stripComponent, root);
            enter(strip);
            tryVerify(function() { return room.microphoneOpen(); }, 3000);
            strip.addUserInfo("stu-a");
            strip.updateMute("stu-self", 0);
            tryVerify(function() { return !room.microphoneOpen(); }, 3000);
            compare(tile(strip, "0").userAudio, "0");
            compare(tile(strip, "stu-a").userAudio, "0");
            compare(tile(strip, "stu-a").userMute, 0);
            strip.updateMute("stu-self", 1);
            tryVerify(function() { return room.microphoneOpen(); }, 3000);
        }

        function test_ownTipsOnlyAfterSync() {
            var strip = createTemporaryObject(stripComponent, root);
            strip.updateUserAuthorize("stu-self", 1, 1, 1, 1);
            compare(strip.tipsText, "");
            strip.isSynCompletes = true;
            strip.updateUserAuthorize("stu-self", 1, 0, 1, 1);
            compare(strip.tipsText, "亲,您被禁止使用工具了～");
            verify(findChild(strip, "ownTip").visible);
            tryCompare(strip, "tipsText", "", 1000);
            strip.updateUserAuthorize("stu-self", 1, 0, 0, 1);
            compare(strip.tipsText, "亲，您被禁止发言了 请保持课堂安静哦～");
            strip.updateUserAuthorize("stu-self", 1, 0, 1, 1);
            compare(strip.tipsText, "亲,您可以自由发言了!");
            strip.updateUserAuthorize("stu-self", 1, 1, 1, 1);
            compare(strip.tipsText, "亲,您可以使用工具了!");
        }

        function test_prompts() {
            var strip = createTemporaryObject(stripComponent, root);
            strip.addUserInfo("stu-a");
            room.setBrush("stu-a", "1");
            strip.handlPromptInterfaceHandl("62");
            compare(tile(strip, "stu-a").userAuth, "1");
            room.setRights("stu-a", "0", "0");
            strip.handlPromptInterfaceHandl("68");
            compare(tile(strip, "stu-a").userVideo, "0");
            compare(tile(strip, "stu-a").userAudio, "0");
            room.setInRoom("stu-a", true);
            room.setInRoom("tea-1", false);
            strip.handlPromptInterfaceHandl("51");
            compare(tile(strip, "stu-a").userOnline, "1");
            compare(tile(strip, "tea-1").userOnline, "0");
            verify(!strip.teacherIsOnline);
            strip.handlPromptInterfaceHandl("99");
            strip.classOverViewReset();
            compare(tile(strip, "stu-a").userOnline, "0");
            compare(tile(strip, "0").userOnline, "0");
        }

        function test_teacherPresenceGatesTheTools() {
            var strip = createTemporaryObject(stripComponent, root);
            strip.updateUserOnlineAuth("1", "0");
            verify(!fakeBoardView.isHandl);
            verify(!fakeToolBar.disableButton);
            strip.updateUserOnlineAuth("1", "1");
            verify(!fakeToolBar.disableButton);
            room.setBrush("stu-self", "1");
            strip.updateUserOnlineAuth("1", "1");
            verify(fakeBoardView.isHandl);
            verify(fakeToolBar.disableButton);
        }

        function test_trophiesAndReset() {
            var strip = createTemporaryObject(stripComponent, root);
            strip.addUserInfo("stu-a");
            strip.updateTrophy("stu-self");
            strip.updateTrophy("stu-a");
            strip.updateTrophy("stu-a");
            strip.updateTrophy("nobody");
            compare(fakeBoardView.trophies, 1);
            compare(tile(strip, "0").trophyNumber, "1");
            compare(tile(strip, "stu-a").trophyNumber, "2");
            compare(findChild(tileItem(strip, "stu-a"), "trophies").text, "2");
            strip.resetStatus();
            compare(tile(strip, "stu-a").trophyNumber, "0");
            compare(tile(strip, "stu-a").userVideo, "1");
            verify(!fakeToolBar.disableButton);
        }

        function test_networkInfo() {
            var strip = createTemporaryObject(stripComponent, root);
            strip.updateNetworkInfo("1", "180", "10", "35");
            compare(fakeQos.calls.length, 1);
            compare(fakeQos.calls[0], ["10", "180", "127.0.0.1"]);
            compare(findChild(strip.networkControl, "delayText").text, "网络延迟：180ms");
            compare(findChild(strip.networkControl, "lossText").text, "丢包率：10%");
            compare(findChild(strip.networkControl, "gradeText").text, "差");
            compare(findChild(strip.networkControl, "cpuText").text, "系统CPU：35%");
        }

        function test_leaveButtonAndFailedEntry() {
            var strip = createTemporaryObject(stripComponent, root);
            var closes = createTemporaryObject(signalSpy, root, { target: strip, signalName: "sigCloseWidget" });
            var fails = createTemporaryObject(signalSpy, root, { target: strip, signalName: "sigCreatRoomFails" });
            var leave = findChild(strip, "leaveButton");
            mouseClick(leave, leave.width / 2, leave.height / 2);
            compare(closes.count, 1);
            room.failJoins(true);
            strip.setStartClassTimeData("0");
            tryCompare(fails, "count", 1, 5000);
            compare(strip.tileModel.count, 2);
            compare(qmlWarnings.length, 0, qmlWarnings.join("\n"));
        }
    }
}
