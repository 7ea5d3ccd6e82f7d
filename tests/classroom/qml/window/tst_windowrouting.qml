import QtQuick 2.7
import QtTest 1.2
import "../../../../classroom/qml/WindowRouting.js" as Routing

// Where the window sends prompt codes, the leave button, media commands,
// full screen and the tool bar keys.
TestCase {
    id: test
    name: "WindowRouting"

    property var calls: []

    function record(entry) {
        var list = calls.slice();
        list.push(entry);
        calls = list;
    }

    Component {
        id: viewsComponent
        QtObject {
            property var popup: QtObject {
                function setPopupWidget(key) { test.record("popup " + key); }
            }
            property var videoStrip: QtObject {
                function handlPromptInterfaceHandl(code) { test.record("strip " + code); }
                function setStartClassTimeData(times) { test.record("strip start " + times); }
            }
            property var toolbar: QtObject {
                property bool teacherEmpowerment: true
            }
            property list<QtObject> pageControls: [
                QtObject { property bool whetherAllowedClick: false },
                QtObject { property bool whetherAllowedClick: false },
                QtObject { property bool whetherAllowedClick: false }
            ]
            property var roster: QtObject {
                property string brush: "0"
                property bool pages: false
                function getUserBrushPermissions() { return brush; }
                function isUserPagePermissions() { return pages; }
                function getStartClassTimelen() { return "1234"; }
            }
        }
    }

    function init() {
        calls = [];
    }

    function allowed(v) {
        var out = [];
        for (var i = 0; i < v.pageControls.length; ++i)
            out.push(v.pageControls[i].whetherAllowedClick);
        return out;
    }

    function test_promptCodes_data() {
        var rows = [
            {tag: "68: video strip only", code: "68", calls: ["strip 68"]},
            {tag: "51: video strip only", code: "51", calls: ["strip 51"]},
            {tag: "61: video strip only", code: "61", calls: ["strip 61"]},
            {tag: "23: video strip only", code: "23", calls: ["strip 23"]},
            {tag: "66: start time, then popup", code: "66", calls: ["strip start 1234", "popup 66"]},
            {tag: "67: popup only", code: "67", calls: ["popup 67"]},
            {tag: "56: video strip, then popup", code: "56", calls: ["strip 56", "popup 56"]},
            {tag: "62 with the brush", code: "62", brush: "1", calls: ["strip 62"], empowered: true},
            {tag: "62 without the brush", code: "62", brush: "0", calls: ["strip 62"], empowered: false},
            {tag: "70 with page right", code: "70", pages: true, calls: ["strip 70"], allowed: [true, true, true]},
            {tag: "72 without page right", code: "72", pages: false, calls: ["strip 72"],
             allowed: [false, false, false]},
            {tag: "22: free mode", code: "22", calls: ["strip 22"], empowered: false, allowed: [true, true, true]}
        ];
        var popupOnly = ["65", "0", "1", "2", "63", "64", "80"];
        for (var i = 0; i < popupOnly.length; ++i)
            rows.push({tag: popupOnly[i] + ": popup only", code: popupOnly[i], calls: ["popup " + popupOnly[i]]});
        var switching = ["showAutoChangeIpview", "autoChangeIpSuccess", "autoChangeIpFail"];
        for (var j = 0; j < switching.length; ++j)
            rows.push({tag: switching[j], code: switching[j], calls: ["strip " + switching[j], "popup " + switching[j]]});
        return rows;
    }

    function test_promptCodes(data) {
        var v = createTemporaryObject(viewsComponent, test);
        if (data.brush !== undefined)
            v.roster.brush = data.brush;
        if (data.pages !== undefined) {
            v.roster.pages = data.pages;
            // Start from the other state, so a change shows.
            Routing.setPageRights(v.pageControls, !data.pages);
        }
        Routing.promptInterface(data.code, v);
        compare(calls, data.calls);
        compare(v.toolbar.teacherEmpowerment, data.empowered === undefined ? true : data.empowered);
        if (data.allowed !== undefined)
            compare(allowed(v), data.allowed);
    }

    function test_closeRequest_data() {
        return [
            {tag: "B student, teacher in", type: "B", online: true, key: "bclose"},
            {tag: "B student, teacher away", type: "B", online: false, key: "bclose"},
            {tag: "A student, teacher in", type: "A", online: true, key: "close"},
            {tag: "A student, teacher away: close at once", type: "A", online: false, key: ""}
        ];
    }

    function test_closeRequest(data) {
        compare(Routing.closeRequest(data.type, data.online), data.key);
    }

    Component {
        id: playerComponent
        QtObject {
            property string name
            property bool visible: false
            property bool playStatues: true
            property int playTipContentTimes: -1
            function stopVideo() { test.record(name + " stop"); }
            function pauseVideo() { test.record(name + " pause"); }
            function setAudioUrl(url) { test.record(name + " url " + url + " at " + playTipContentTimes); }
        }
    }

    function test_media_data() {
        return [
            {tag: "video play", type: "video", control: "play", url: "v.mp4", start: "12",
             calls: ["audio stop", "media pause", "media url v.mp4 at 12000"], shown: true, mediaPlaying: true},
            {tag: "video stop", type: "video", control: "stop", url: "v.mp4", start: "0",
             calls: ["audio stop", "media stop"], shown: false, mediaPlaying: true},
            {tag: "video pause", type: "video", control: "pause", url: "v.mp4", start: "3",
             calls: ["audio stop"], shown: true, mediaPlaying: false},
            {tag: "audio play", type: "audio", control: "play", url: "a.mp3", start: "2.5",
             calls: ["media stop", "audio pause", "audio url a.mp3 at 2500"], shown: false, audioPlaying: true},
            {tag: "audio stop", type: "audio", control: "stop", url: "a.mp3", start: "0",
             calls: ["media stop", "audio stop"], shown: false, audioPlaying: true},
            {tag: "audio pause", type: "audio", control: "x", url: "a.mp3", start: "0",
             calls: ["media stop"], shown: false, audioPlaying: false},
            {tag: "a start that is no number plays from 0", type: "audio", control: "play", url: "a.mp3",
             start: "soon", calls: ["media stop", "audio pause", "audio url a.mp3 at 0"], shown: false,
             audioPlaying: true},
            {tag: "another type", type: "pdf", control: "play", url: "d.pdf", start: "0", calls: [], shown: false}
        ];
    }

    function test_media(data) {
        var audio = createTemporaryObject(playerComponent, test, {name: "audio"});
        var media = createTemporaryObject(playerComponent, test, {name: "media"});
        Routing.playMedia(data.type, data.control, data.url, data.start, audio, media);
        compare(calls, data.calls);
        compare(media.visible, data.shown);
        if (data.mediaPlaying !== undefined)
            compare(media.playStatues, data.mediaPlaying);
        if (data.audioPlaying !== undefined)
            compare(audio.playStatues, data.audioPlaying);
    }

    // The 1920 x 1080 screen of the start-up rules, 40 pixels of task bar.
    readonly property var layout: ({fullWidth: 1696, fullHeight: 954, fullWidthX: 112, fullHeightY: 63,
                                    midWidth: 1536, midHeight: 864, midWidthX: 116, midHeightY: 108,
                                    midHeightYs: 156, fullWidths: 1920})

    function test_boardGeometry_data() {
        return [
            {tag: "full screen", full: true, title: 0, rect: [112, 63, 1696, 954]},
            {tag: "full screen under the title strip", full: true, title: 106, rect: [112, 106, 1696, 954]},
            {tag: "back", full: false, title: 0, rect: [116 - 5 * 1920 / 1440, 108, 1536, 864]},
            {tag: "back under the title strip", full: false, title: 96, rect: [116 - 5 * 1920 / 1440, 156, 1536, 864]}
        ];
    }

    function test_boardGeometry(data) {
        var g = Routing.boardGeometry(data.full, data.title, layout);
        compare([g.x, g.y, g.width, g.height], data.rect);
    }

    Component {
        id: toolsComponent
        QtObject {
            property var board: QtObject {
                function setCursorShapeType(t) { test.record("cursor " + t); }
                function setPenColors(c) { test.record("pen " + c); }
                function changeBrushSizes(w) { test.record("width " + w); }
                function setEraserSize(s) { test.record("eraser " + s); }
            }
            property var brush: QtObject {
                property bool focus: true
                property int penColor: 3
                property double brushWidth: 0.005
            }
            property var eraser: QtObject {
                property bool focus: true
                property double eraserSize: 0.025
            }
            property var feedback: QtObject { property bool visible: true }
            property var roster: QtObject {
                property bool visible: false
                function addRosterData(rows) { test.record("roster " + rows.length); }
            }
            property var rosterModel: QtObject {
                function getRosterInfo() { return [{}, {}]; }
            }
            property var toolColumn: QtObject {
                function handlBrushImageColor(c) { test.record("column pen " + c); }
            }
            function fold() { test.record("fold"); }
        }
    }

    function test_toolbarKeys_data() {
        return [
            {tag: "2: pointer", key: 2, calls: ["cursor 0"]},
            {tag: "3: pen", key: 3, calls: ["pen 3", "width 0.005", "column pen 3"], brush: true},
            {tag: "4: eraser", key: 4, calls: ["eraser 0.025", "cursor 1"], eraser: true},
            {tag: "5: cursor 4", key: 5, calls: ["cursor 4"]},
            {tag: "8: roster", key: 8, calls: ["cursor 0", "roster 2"], roster: true},
            {tag: "9: fold", key: 9, calls: ["fold"]},
            {tag: "10: feedback", key: 10, calls: [], feedback: true},
            {tag: "1: nothing", key: 1, calls: []}
        ];
    }

    function test_toolbarKeys(data) {
        var v = createTemporaryObject(toolsComponent, test);
        Routing.toolbarKey(data.key, v);
        compare(calls, data.calls);
        // Before every key the panels lose focus and the picker hides.
        compare(v.brush.focus, !!data.brush);
        compare(v.eraser.focus, !!data.eraser);
        compare(v.feedback.visible, !!data.feedback);
        compare(v.roster.visible, !!data.roster);
    }

    Component {
        id: panelComponent
        QtObject {
            property string name
            property bool focus: false
            function setPenColor() { test.record(name + " colour"); }
            function setPenWidth() { test.record(name + " width"); }
        }
    }

    function test_toolColumnKeys() {
        var names = ["pen", "eraser", "emotion", "picture", "shape"];
        var panels = names.map(function (n) { return createTemporaryObject(panelComponent, test, {name: n}); });
        var focused = function () { return panels.map(function (p) { return p.focus; }); };
        Routing.toolColumnKey(1, panels);
        compare(focused(), [true, false, false, false, false]);
        compare(calls, ["pen colour", "pen width"]);
        Routing.toolColumnKey(3, panels);
        compare(focused(), [false, false, true, false, false]);
        Routing.toolColumnKey(3, panels);
        compare(focused(), [false, false, false, false, false]);
        Routing.toolColumnKey(6, panels);
        Routing.toolColumnKey("x", panels);
        compare(focused(), [false, false, false, false, false]);
        compare(calls.length, 2);
    }

    function test_runsCleanly() {
        compare(qmlWarnings, []);
    }
}
