import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/players"

// The lesson media players against media served by the platform stub.
Item {
    id: root
    width: 1440
    height: 900

    Component { id: videoComponent; MediaPlayer { fullWidths: 1440; fullHeights: 900; xPressedPosition: 495; yPressedPosition: 285 } }
    Component { id: audioComponent; AudioPlayer { } }
    Component { id: signalSpy; SignalSpy { } }

    TestCase {
        name: "MediaPlayers"
        when: windowShown

        // Starts url at startMs; records whether the duration was known when
        // playing was asked for, and the first position seen after that.
        function play(player, url, startMs) {
            var record = { durationAtPlay: -1, firstPosition: -1 };
            player.playStatuesChanged.connect(function() {
                if (player.playStatues && record.durationAtPlay < 0)
                    record.durationAtPlay = player.endtimeContentTime;
            });
            player.playTipContentTimeChanged.connect(function() {
                if (player.playStatues && record.firstPosition < 0 && player.playTipContentTime > 0)
                    record.firstPosition = player.playTipContentTime;
            });
            player.pauseVideo();
            player.playTipContentTimes = startMs;
            player.setAudioUrl(url);
            return record;
        }

        function playing(player) {
            return player.media.playbackState === 1;
        }

        function test_audioPlaysMp3AndSeeksOnceTheDurationIsKnown() {
            var player = createTemporaryObject(audioComponent, root);
            // Unseeked, the first position reported would be about 1000.
            var record = play(player, fixture.url("/media/tone.mp3"), 2000);
            tryVerify(function() { return player.playStatues && playing(player); }, 8000);
            verify(record.durationAtPlay > 2900, "duration " + record.durationAtPlay);
            tryVerify(function() { return record.firstPosition > 0; }, 5000);
            verify(record.firstPosition >= 1900, "first position " + record.firstPosition);
            verify(fixture.count("/media/tone.mp3") >= 1);
            player.stopVideo();
            verify(!player.playStatues);
        }

        function test_videoPlaysMp4AndSeeks() {
            var player = createTemporaryObject(videoComponent, root);
            var record = play(player, fixture.url("/media/clip.mp4"), 1500);
            tryVerify(function() { return player.playStatues && playing(player); }, 8000);
            verify(record.durationAtPlay >= 1900, "duration " + record.durationAtPlay);
            compare(player.endtimeContents, "00:00:02");
            tryVerify(function() { return record.firstPosition > 0; }, 5000);
            verify(record.firstPosition >= 1400, "first position " + record.firstPosition);
            verify(!player.playbackStateIsStop);
            player.stopVideo();
            tryVerify(function() { return player.playbackStateIsStop; }, 3000);
        }

        function test_wavThroughTheVideoPlayer() {
            if (!fixture.hasWav())
                skip("sox is not installed");
            var player = createTemporaryObject(videoComponent, root);
            var record = play(player, fixture.url("/media/tone.wav"), 2000);
            tryVerify(function() { return player.playStatues && playing(player); }, 8000);
            verify(record.durationAtPlay >= 2900);
            tryVerify(function() { return record.firstPosition > 0; }, 5000);
            verify(record.firstPosition >= 1900, "first position " + record.firstPosition);
            player.stopVideo();
        }

        function test_startBeyondTheDurationNeverPlays_data() {
            return [
                { tag: "video", component: videoComponent, path: "/media/clip.mp4" },
                { tag: "audio", component: audioComponent, path: "/media/tone.mp3" }
            ];
        }

        function test_startBeyondTheDurationNeverPlays(row) {
            var player = createTemporaryObject(row.component, root);
            player.startWait.limitMs = 1500;
            var gaveUp = createTemporaryObject(signalSpy, root, { target: player.startWait, signalName: "gaveUp" });
            play(player, fixture.url(row.path), 30000);
            tryVerify(function() { return player.endtimeContentTime > 0; }, 8000);
            tryCompare(gaveUp, "count", 1, 5000);
            verify(!player.playStatues);
            verify(!playing(player));
            tryCompare(player.startWait, "running", false, 300);
        }

        // A media address that never answers: nothing plays, the wait ends,
        // and the next command plays as usual.
        function test_deadAddressIsBoundedAndTheViewStaysUsable_data() {
            return [
                { tag: "never answers", path: "/media/hang.mp4" },
                { tag: "not there", path: "/media/missing.mp3" }
            ];
        }

        function test_deadAddressIsBoundedAndTheViewStaysUsable(row) {
            var player = createTemporaryObject(videoComponent, root);
            player.startWait.limitMs = 800;
            var gaveUp = createTemporaryObject(signalSpy, root, { target: player.startWait, signalName: "gaveUp" });
            play(player, fixture.url(row.path), 0);
            tryCompare(gaveUp, "count", 1, 4000);
            verify(!player.playStatues);
            compare(player.endtimeContentTime, 0);
            player.startWait.limitMs = 15000;
            play(player, fixture.url("/media/clip.mp4"), 0);
            tryVerify(function() { return player.playStatues && playing(player); }, 8000);
            player.stopVideo();
        }

        // The same address while paused only seeks; while stopped it loads again.
        function test_sameAddress() {
            var player = createTemporaryObject(videoComponent, root);
            var url = fixture.url("/media/clip.mp4");
            play(player, url, 0);
            tryVerify(function() { return player.playStatues && playing(player); }, 8000);
            var resets = 0;
            player.endtimeContentTimeChanged.connect(function() {
                if (player.endtimeContentTime === 0)
                    resets += 1;
            });
            player.pauseVideo();
            tryVerify(function() { return player.media.playbackState === 2; }, 3000);
            play(player, url, 1000);
            tryVerify(function() { return player.playStatues && playing(player); }, 8000);
            compare(resets, 0);
            player.stopVideo();
            tryVerify(function() { return player.playbackStateIsStop; }, 3000);
            play(player, url, 0);
            compare(resets, 1);
            tryVerify(function() { return player.playStatues && playing(player); }, 8000);
            player.stopVideo();
        }

        function test_audioNeverReloadsTheSameAddress() {
            var player = createTemporaryObject(audioComponent, root);
            var url = fixture.url("/media/tone.mp3");
            play(player, url, 0);
            tryVerify(function() { return player.playStatues && playing(player); }, 8000);
            var resets = 0;
            player.endtimeContentTimeChanged.connect(function() {
                if (player.endtimeContentTime === 0)
                    resets += 1;
            });
            player.stopVideo();
            play(player, url, 500);
            tryVerify(function() { return player.playStatues && playing(player); }, 8000);
            compare(resets, 0);
            player.stopVideo();
        }

        function test_timeTexts_data() {
            return [
                { tag: "zero", ms: 0, text: "00:00:00" },
                { tag: "3725 seconds", ms: 3725000, text: "01:02:05" },
                { tag: "under a second", ms: 999, text: "00:00:00" },
                { tag: "hours wrap at 60", ms: (61 * 3600 + 1) * 1000, text: "01:00:01" }
            ];
        }

        function test_timeTexts(row) {
            var player = createTemporaryObject(videoComponent, root);
            player.playTipContentTime = row.ms;
            player.endtimeContentTime = row.ms;
            compare(player.statTimeContents, row.text);
            compare(player.endtimeContents, row.text);
            compare(findChild(player, "positionText").text, row.text);
            compare(findChild(player, "durationText").text, "/" + row.text);
        }

        function test_fullScreenTwiceReturns() {
            var player = createTemporaryObject(videoComponent, root);
            compare(player.x, 495);
            compare(player.y, 285);
            compare(player.width, 450);
            compare(player.height, 330);
            mousePress(player, 100, 100);
            mouseMove(player, 140, 130);
            mouseRelease(player, 140, 130);
            compare(player.x, 535);
            compare(player.y, 315);
            var button = findChild(player, "fullScreenButton");
            mouseClick(button, button.width / 2, button.height / 2);
            verify(player.fullScreenStatus);
            compare(player.x, 0);
            compare(player.y, 0);
            compare(player.width, 1440);
            compare(player.height, 900);
            compare(player.radius, 0);
            // No moving in full screen.
            mousePress(player, 300, 300);
            mouseMove(player, 350, 360);
            mouseRelease(player, 350, 360);
            compare(player.x, 0);
            button = findChild(player, "fullScreenButton");
            mouseClick(button, button.width / 2, button.height / 2);
            verify(!player.fullScreenStatus);
            compare(player.x, 535);
            compare(player.y, 315);
            compare(player.width, 450);
            compare(player.height, 330);
            compare(player.radius, 10);
        }

        function test_setVideoContentsShowsTheWindow() {
            var player = createTemporaryObject(videoComponent, root, { visible: false });
            player.setVideoContents(fixture.url("/media/clip.mp4"), "第一课 视频");
            verify(player.visible);
            compare(findChild(player, "title").text, "第一课 视频");
            tryVerify(function() { return player.playStatues; }, 8000);
            player.stopVideo();
            compare(qmlWarnings.length, 0, qmlWarnings.join("\n"));
        }
    }
}
