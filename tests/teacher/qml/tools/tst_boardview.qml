import QtQuick 2.12
import QtTest 1.2
import "../../../../teacher/qml/board"
import "../../../../teacher/qml/cloud"

// The board host's page rules, its scroll knob and tips, the tool column and
// the tool box, on small fakes of the board object and the whiteboard item.
Item {
    id: root
    width: 800
    height: 600

    QtObject {
        id: fakeBoard
        property var calls: []
        signal sigSendUrl(string urls, double width, double height, bool isLongImg, string questionId)
        signal sigCurrentImageHeight(double height)
        signal sigOffsetY(double offsetY)
        signal sigClearScreen()
        signal sigIsCourseWare(bool isCourseware)
        signal sigSynCoursewareType(int docType, string h5Url)
        signal sigSendUserId(string userId)
        function getOffsetImage(url, offsetY) { calls.push(["getOffsetImage", url, offsetY]); }
        function setCurrentImageHeight(h) { calls.push(["setCurrentImageHeight", h]); }
        function updataScrollMap(y) { calls.push(["updataScrollMap", y]); }
        function agreeEndLesson(types) { calls.push(["agreeEndLesson", types]); }
        function setVideoStream(t, s, tm, a, f, suffix) { calls.push(["setVideoStream", t, s, tm, a, f, suffix]); }
    }
    QtObject {
        id: fakeWhiteBoard
        property bool enabled: true
        property var calls: []
        function getOffSetImage(x, y, z) { calls.push(["getOffSetImage", x, y, z]); }
        function clearScreen() { calls.push(["clearScreen"]); }
        function setCurrentImgUrl(url) { calls.push(["setCurrentImgUrl", url]); }
    }
    QtObject {
        id: fakeImages
        signal reShowOffsetImage(int width, int height)
    }

    Component {
        id: backgroundComponent
        TrailBoardBackground {
            width: 600
            height: 400
            trailBoard: fakeBoard
            whiteBoard: fakeWhiteBoard
            pageImages: fakeImages
            userNameOf: function(id) { return "name-" + id; }
        }
    }
    QtObject {
        id: fakeMini
        property var details: ({})
        function getCloudDiskInitFileInfo() { return [{ fileId: "d1", fileName: "讲义", folder: true }, { fileId: "c1", fileName: "a.pdf" }]; }
        function getCloudDiskFolderInfo(id) { return [{ fileId: "v1", fileName: "clip.mp4" }]; }
        function getCloudDiskFileInfo(id) { return { data: details[id] || {} }; }
    }
    Component { id: openTipComponent; LuTipOpenCoursewareView {} }
    Component { id: diskComponent; LuCloudDiskMainView { miniMgr: fakeMini } }
    SignalSpy { id: opened; signalName: "sigCurrentBeOpenedCoursewareUrl" }
    SignalSpy { id: video; signalName: "sigCurrentBePlayedVideoUrl" }
    Component { id: toolbarsComponent; LuDoviRerazToolbarsView {} }
    Component { id: toolboxComponent; LuToolboxView {} }
    SignalSpy { id: tips; signalName: "sigTip" }
    SignalSpy { id: operations; signalName: "sigCoursewareOperation" }
    SignalSpy { id: names; signalName: "sigUserName" }
    SignalSpy { id: keys; signalName: "sigSendFunctionKey" }
    SignalSpy { id: boxIndex; signalName: "sigSelectedIndex" }

    TestCase {
        name: "BoardView"
        when: windowShown

        function make() {
            fakeBoard.calls = [];
            fakeWhiteBoard.calls = [];
            var b = createTemporaryObject(backgroundComponent, root);
            tips.clear(); tips.target = b;
            operations.clear(); operations.target = b;
            names.clear(); names.target = b;
            return b;
        }

        function sliceAsked() {
            for (var i = 0; i < fakeBoard.calls.length; ++i)
                if (fakeBoard.calls[i][0] === "getOffsetImage")
                    return fakeBoard.calls[i];
            return null;
        }

        function test_send_url_data() {
            return [
                { tag: "screenshot", url: "https://127.0.0.1:9/a.png", w: 0.5, h: 0.5, q: "7", clip: false, upload: false, slice: false, long: true },
                { tag: "uploaded picture", url: "https://127.0.0.1:9/up.png", w: 1, h: 1, q: "", clip: true, upload: true, slice: true, long: false },
                { tag: "long page", url: "https://127.0.0.1:9/long.png", w: 1536, h: 4000, q: "q9", clip: true, upload: false, slice: true, long: true },
                { tag: "no question id", url: "https://127.0.0.1:9/p.png", w: 1536, h: 4000, q: "", clip: false, upload: false, slice: false, long: false },
                { tag: "question -1", url: "https://127.0.0.1:9/p.png", w: 1536, h: 4000, q: "-1", clip: false, upload: false, slice: false, long: false },
                { tag: "question -2", url: "https://127.0.0.1:9/p.png", w: 1536, h: 4000, q: "-2", clip: false, upload: false, slice: false, long: false }
            ];
        }

        function test_send_url(data) {
            var b = make();
            fakeBoard.sigSendUrl(data.url, data.w, data.h, true, data.q);
            // The address is kept as given, "https" included.
            compare(b.bgImgUrl, data.url);
            compare(b.isLongImage, data.long);
            compare(b.isClipImage, data.clip);
            compare(b.isUploadImage, data.upload);
            var asked = sliceAsked();
            compare(asked !== null, data.slice);
            if (asked)
                compare(asked[1], data.url);
            else
                compare(String(b.shownSource), data.url);
        }

        function test_empty_url_clears() {
            var b = make();
            fakeBoard.sigSendUrl("https://127.0.0.1:9/long.png", 1536, 4000, true, "q9");
            fakeBoard.sigSendUrl("", 0, 0, false, "");
            compare(String(b.shownSource), "");
            compare(b.isClipImage, false);
            compare(fakeWhiteBoard.calls[fakeWhiteBoard.calls.length - 1], ["setCurrentImgUrl", ""]);
        }

        function test_provider_image_after_slice() {
            var b = make();
            fakeImages.reShowOffsetImage(10, 10);
            compare(String(b.shownSource), "");   // nothing pending
            fakeBoard.sigSendUrl("https://127.0.0.1:9/long.png", 1536, 4000, true, "q9");
            fakeBoard.sigCurrentImageHeight(1200);
            fakeImages.reShowOffsetImage(10, 10);
            verify(String(b.shownSource).toLowerCase().indexOf("image://offsetimage/") === 0);
            verify(b.scrollBarVisible);
        }

        function test_scroll_knob() {
            var b = make();
            fakeBoard.sigSendUrl("https://127.0.0.1:9/long.png", 1536, 4000, true, "q9");
            fakeBoard.sigCurrentImageHeight(1600);   // four boards high
            compare(fakeBoard.calls[fakeBoard.calls.length - 1], ["setCurrentImageHeight", 1600]);
            verify(b.scrollBarVisible);
            compare(b.knobHeight, b.trackHeight / 4);
            fakeBoard.sigOffsetY(0.5);
            compare(b.currentOffsetY, 0.5);
            compare(b.knobY, b.trackHeight * 0.5 * 400 / 1600);
            // Let go at half the track: the content is two boards down.
            fakeBoard.calls = [];
            fakeWhiteBoard.calls = [];
            b.moveKnobTo(2);
            b.knobReleased();
            compare(b.currentOffsetY, 0);
            compare(fakeBoard.calls[0][0], "updataScrollMap");
            fuzzyCompare(fakeBoard.calls[0][1], 2, 1e-9);
            compare(fakeWhiteBoard.calls[0][0], "getOffSetImage");
            fuzzyCompare(fakeWhiteBoard.calls[0][2], 2, 1e-9);
            // A page no higher than the board has no scroll bar.
            fakeBoard.sigCurrentImageHeight(400);
            verify(!b.scrollBarVisible);
            compare(b.knobHeight, b.trackHeight);
        }

        function test_tips_and_delete() {
            var b = make();
            fakeBoard.sigClearScreen();
            compare(tips.signalArguments[0][0], "开始上课,课前操作将被清除!");
            compare(fakeWhiteBoard.calls[0], ["clearScreen"]);
            fakeBoard.sigIsCourseWare(true);
            compare(tips.signalArguments[1][0], "课件不能删除!");
            compare(operations.count, 0);
            fakeBoard.sigIsCourseWare(false);
            compare(operations.count, 1);
            compare(operations.signalArguments[0][1], 3);
            compare(operations.signalArguments[0][2], 1);
        }

        function test_h5_courseware_hides_scroll_bar() {
            var b = make();
            fakeBoard.sigSynCoursewareType(3, "https://127.0.0.1:9/h5/x");
            fakeBoard.sigCurrentImageHeight(1600);
            verify(!b.scrollBarVisible);
            fakeBoard.sigSendUrl("https://127.0.0.1:9/h5/page", 1536, 4000, true, "q");
            compare(sliceAsked(), null);
        }

        function test_receivers() {
            var b = make();
            fakeBoard.sigSendUserId("u7");
            compare(names.signalArguments[0][0], "name-u7");
            compare(names.signalArguments[0][1], "u7");
            b.agreeEndLesson(2);
            compare(fakeBoard.calls[0], ["agreeEndLesson", 2]);
            b.setVideoStream("audio", "play", "0", "http://m/a.b/song.mp3", "f1");
            compare(fakeBoard.calls[1], ["setVideoStream", "audio", "play", "0", "http://m/a.b/song.mp3", "f1", "mp3"]);
        }

        function test_tool_column() {
            var t = createTemporaryObject(toolbarsComponent, root);
            keys.clear(); keys.target = t;
            var expected = [0, 1, 4, 5, 6, 7, 8, 10, 9];
            for (var i = 0; i < expected.length; ++i) {
                var button = findChild(t, "toolButton" + expected[i]);
                verify(button, "key " + expected[i]);
                mouseClick(button);
                compare(keys.signalArguments[i][0], expected[i]);
            }
            // The last board tool chosen stays marked.
            compare(t.selectedKey, 5);
            t.setSelectPointer();
            compare(t.selectedKey, 0);
            compare(keys.signalArguments[keys.count - 1][0], 0);
        }

        function test_cloud_disk() {
            fakeMini.details = { c1: { suffix: "pdf", images: ["u1", "u2"] }, v1: { suffix: "MP4", path: "http://127.0.0.1:9/clip.mp4", name: "clip" } };
            var tip = createTemporaryObject(openTipComponent, root);
            var disk = createTemporaryObject(diskComponent, root, { openCoursewareView: tip });
            opened.clear(); opened.target = disk;
            video.clear(); video.target = disk;
            disk.show();
            compare(disk.entries.length, 2);
            // Before the class starts a courseware only asks.
            disk.choose(disk.entries[1]);
            compare(opened.count, 0);
            verify(tip.visible);
            compare(tip.suffix, "pdf");
            compare(tip.fileId, "c1");
            disk.isStartLesson = true;
            disk.show();
            disk.choose(disk.entries[1]);
            compare(opened.count, 1);
            compare(Array.prototype.slice.call(opened.signalArguments[0][0]), ["u1", "u2"]);
            compare(opened.signalArguments[0][1], "c1");
            compare(opened.signalArguments[0][3], 1);
            // Folders open in place; a video goes to the video player.
            disk.show();
            disk.choose(disk.entries[0]);
            compare(disk.folders, ["d1"]);
            disk.choose(disk.entries[0]);
            compare(video.count, 1);
            compare(video.signalArguments[0][0], "http://127.0.0.1:9/clip.mp4");
            compare(video.signalArguments[0][2], "clip");
        }

        function test_toolbox() {
            var box = createTemporaryObject(toolboxComponent, root);
            box.visible = true;
            boxIndex.clear(); boxIndex.target = box;
            mouseClick(findChild(box, "toolboxItem2"));
            compare(boxIndex.signalArguments[0][0], 2);
            verify(!box.visible);
        }
    }
}
