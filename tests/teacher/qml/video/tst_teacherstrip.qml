import QtQuick 2.12
import QtTest 1.2
import "../../../../teacher/qml/video"
import "../../../../teacher/qml/players"

// The teacher's strip: its tiles over the teacher's roster, joins, rights
// from the roster and the board, the class clock and its buttons; then the
// players' play and close reports.
Item {
    id: root
    width: 1440
    height: 900

    QtObject {
        id: fakeRoster
        property var loads: []
        function addRosterData(info) { loads.push(info.length); }
    }

    Component {
        id: stripComponent
        VideoToolBackground {
            width: 1200
            height: 100
            fullWidths: 960
            fullHeights: 600
            heightRate: 0.6
            tipsShowMs: 100
            classTickMs: 20
            rosterView: fakeRoster
        }
    }
    Component { id: audioComponent; LuAudioPlayer {} }
    Component { id: videoComponent; LuVideoPlayer { fullWidths: 1440; fullHeights: 900 } }
    Component { id: spyComponent; SignalSpy {} }

    function tileOf(strip, userId) {
        var i = strip.indexOfUser(userId);
        return i < 0 ? null : strip.tileModel.get(i);
    }

    TestCase {
        name: "TeacherStrip"
        when: windowShown

        function init() { fakeRoster.loads = []; }

        function spyOn(target, name) {
            return createTemporaryObject(spyComponent, root, { target: target, signalName: name });
        }

        function test_tilesFromTheTeachersRoster() {
            var strip = createTemporaryObject(stripComponent, root);
            // The teacher's own tile carries the lesson teacher's name; the
            // student already in the room has a tile, the other one not yet.
            compare(strip.tileModel.count, 2);
            compare(strip.tileModel.get(0).userId, "0");
            compare(strip.tileModel.get(0).userName, "Ms Lin");
            compare(strip.tileModel.get(0).isteacher, "1");
            compare(tileOf(strip, "3125").userName, "Leo");
            compare(tileOf(strip, "3125").uid, 8);
            compare(tileOf(strip, "3124"), null);
            compare(strip.titleText, "Fractions");
        }

        function test_joins_data() {
            return [
                { tag: "a student of the lesson enters", uid: 7, userId: "3124", status: 1, tile: true, tip: "Mia，进入教室了" },
                { tag: "a student of the lesson leaves", uid: 7, userId: "3124", status: 0, tile: true, tip: "" },
                { tag: "part of a student's id", uid: 9, userId: "312", status: 1, tile: false, tip: "" },
            ];
        }
        function test_joins(data) {
            var strip = createTemporaryObject(stripComponent, root);
            strip.joinRoom(data.uid, data.userId, data.status);
            var tile = tileOf(strip, data.userId);
            compare(tile !== null, data.tile);
            if (tile) {
                compare(tile.userOnline, String(data.status));
                compare(tile.isVideo, String(data.status));
            }
            compare(fakeRoster.loads.length, 1);
            compare(strip.tipsText, data.tip);
            if (data.tip !== "")
                tryCompare(strip, "tipsText", "", 2000);
        }

        function test_presence() {
            var strip = createTemporaryObject(stripComponent, root);
            // The room says the student's link went, then that it is back.
            strip.showOnline("3125", "0");
            compare(tileOf(strip, "3125").userOnline, "0");
            strip.showOnline("3125", "1");
            compare(tileOf(strip, "3125").userOnline, "1");
            // Nobody gets a tile from it, nor a second one.
            strip.showOnline("3124", "1");
            strip.showOnline("3125", "1");
            compare(strip.tileModel.count, 2);
            compare(strip.tipsText, "");
        }

        function test_rights() {
            var strip = createTemporaryObject(stripComponent, root);
            var sets = spyOn(strip, "sigSetUserAuth");
            // From the roster: shown at once and handed on as one rights set.
            strip.updateUserAuthorize("3125", 1, 1, 0, 1);
            compare(sets.count, 1);
            compare(sets.signalArguments[0][0], "3125");
            compare(sets.signalArguments[0][1], [1, 1, 0, 1]);
            compare(tileOf(strip, "3125").userAuth, "1");
            compare(tileOf(strip, "3125").userAudio, "0");
            // From the board: the tile follows, nothing is sent again.
            strip.sysnUserAuthorize("3125", 0, 0, 0, 0);
            compare(sets.count, 1);
            compare(tileOf(strip, "3125").userUp, "0");
            compare(tileOf(strip, "3125").userAuth, "0");
            // A user without a tile changes nothing.
            strip.sysnUserAuthorize("404", 1, 1, 1, 1);
            compare(strip.tileModel.count, 2);
        }

        function test_classClock() {
            var strip = createTemporaryObject(stripComponent, root);
            verify(!strip.classTimerRunning);
            compare(strip.currentLengthTimeStr, "00:00");
            // "opencarm": the channel opens and the clock starts.
            strip.setStartClassTimeData();
            verify(strip.audioVideoHandl);
            verify(strip.classTimerRunning);
            tryVerify(function() { return strip.currentLengthTime >= 3; }, 3000);
            compare(strip.currentLengthTimeStr.indexOf("00:0"), 0);
            var shown = findChild(strip, "classTime");
            verify(shown.text.indexOf(strip.currentLengthTimeStr) > 0);
        }

        function test_buttons() {
            var strip = createTemporaryObject(stripComponent, root);
            var closes = spyOn(strip, "sigCloseWidget");
            var mins = spyOn(strip, "sigMinFrom");
            mouseClick(strip.leaveButton);
            compare(closes.count, 1);
            mouseClick(findChild(strip, "minimizeButton"));
            compare(mins.count, 1);
        }

        function test_players_data() {
            return [
                { tag: "audio", component: audioComponent, kind: "audio" },
                { tag: "video", component: videoComponent, kind: "video" },
            ];
        }
        function test_players(data) {
            var player = createTemporaryObject(data.component, root);
            var plays = spyOn(player, "sigPlayerMedia");
            var closes = spyOn(player, "sigClose");
            verify(!player.visible);
            var file = "file:///tmp/lumo-none/song." + (data.kind === "audio" ? "mp3" : "mp4");
            if (data.kind === "audio")
                player.luAudioPlayerManagerPlayFileByUrl(file, "song", 0, "http://127.0.0.1/m/song", "f1");
            else
                player.luVideoPlayerManagerPlayFielByFileUrl(file, "song", 0, "http://127.0.0.1/m/song", "f1");
            verify(player.visible);
            compare(player.filePath, file);
            compare(plays.count, 1);
            compare(Array.prototype.slice.call(plays.signalArguments[0]), [data.kind, "play", "0", "http://127.0.0.1/m/song", "f1"]);
            mouseClick(findChild(player, "closeButton"));
            verify(!player.visible);
            compare(closes.count, 1);
            compare(closes.signalArguments[0][0], data.kind);
            compare(closes.signalArguments[0][1], "stop");
            compare(closes.signalArguments[0][4], "f1");
        }
    }
}
