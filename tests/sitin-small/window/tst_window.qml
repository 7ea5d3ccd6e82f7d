import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.2

// The observer's window on fakes of its board, channel bridge, line watch and roster.
TestCase {
    id: test
    name: "SitinMiniWindow"
    property var window: null

    function init() {
        probe.reset();
        var component = Qt.createComponent(sitinminiQml + "main.qml");
        verify(component.status === Component.Ready, component.errorString());
        window = component.createObject(null);
        verify(window !== null);
    }
    function cleanup() {
        if (window)
            window.destroy();
        window = null;
    }

    function find(name) { return findChild(window.contentItem, name); }

    function test_frame() {
        compare(window.title, "旁听教室");
        verify(window.visible);
        verify(window.flags & Qt.FramelessWindowHint);
        compare(window.width, Screen.width);
        compare(window.height, Screen.height + 1);
        fuzzyCompare(window.widthRate, Screen.width * 0.8 / 966.0, 1e-9);
        fuzzyCompare(window.heightRate, window.widthRate / 1.5337, 1e-9);
        // Start: status 3, delay 3, loss 0; the board without the hand cursor.
        compare(window.videoPanel.netStatus, 3);
        compare(window.videoPanel.netDelay, 3);
        compare(window.videoPanel.netLost, 0);
        compare(window.trailBoard.cursorShape, 0);
        verify(!find("lineQuality").visible);
    }

    function test_boardArea() {
        var board = find("boardView");
        var normal = Qt.rect(board.x, board.y, board.width, board.height);
        compare(normal.width, 1080);
        compare(normal.height, 608);
        compare(normal.x, 60 - 5 * 1440 / 1440);
        window.setFullScrreen();
        compare(board.width, 1296);
        compare(board.height, 729);
        compare(board.x, 72);
        verify(find("maxLogo").visible);
        compare(find("maxLogo").source.toString(), "qrc:/images/maxlogo.png");
        compare(find("maxLogo").width, 70 * 900 / 900);
        verify(!window.videoPanel.visible);
        window.setFullScrreen();
        compare(Qt.rect(board.x, board.y, board.width, board.height), normal);
        verify(!find("maxLogo").visible);
        verify(window.videoPanel.visible);
    }

    function test_networkRow_data() {
        return [
            { tag: "good", status: 3, delay: 40, lost: 0, word: "优", color: "#55ae24" },
            { tag: "fair", status: 2, delay: 61, lost: 1, word: "良", color: "#eeca00" },
            { tag: "poor", status: 1, delay: 151, lost: 2, word: "差", color: "#ff0000" },
            { tag: "no network", status: 0, delay: 0, lost: 5, word: "", color: "" }
        ];
    }
    function test_networkRow(data) {
        compare(find("cpuText").text, "系统CPU：20%");
        probe.lines.sigCurrentNetworkStatus(data.status, data.delay, data.lost);
        compare(find("delayText").text, "网络延迟：" + data.delay + "ms");
        compare(find("lostText").text, "丢包率：" + data.lost + "%");
        compare(find("gradeText").text, data.word);
        if (data.color !== "")
            compare(find("gradeText").color.toString(), data.color);
        window.trailBoard.sigCPURate(37);
        compare(find("cpuText").text, "系统CPU：37%");
        // The panel's report reaches the board.
        probe.lines.sigSendIpLostDelay("{\"command\":\"currentDelay\"}");
        compare(probe.take(), ["setSigSendIpLostDelay {\"command\":\"currentDelay\"}"]);
    }

    function test_closing_data() {
        return [
            { tag: "A, teacher online", type: "A", teacher: true, prompt: "close", ends: false },
            { tag: "A, teacher offline", type: "A", teacher: false, prompt: "", ends: true },
            { tag: "B, teacher online", type: "B", teacher: true, prompt: "bclose", ends: false },
            { tag: "B, teacher offline", type: "B", teacher: false, prompt: "bclose", ends: false },
            { tag: "unlisted observer", type: "", teacher: false, prompt: "bclose", ends: false }
        ];
    }
    function test_closing(data) {
        probe.userType = data.type;
        probe.teacherOnline = data.teacher;
        window.studentType = data.type;
        window.videoPanel.closeRequested();
        compare(window.closePrompt, data.prompt);
        compare(probe.take(), data.ends ? ["disconnectSocket", "closeAlllWidget"] : []);
    }

    function test_windowCloseEnds() {
        window.close();
        compare(probe.take(), ["disconnectSocket", "closeAlllWidget"]);
    }

    function test_rights_data() {
        return [
            { tag: "own user off stage", user: "3001", up: 0, audio: 1, video: 1, mark: "1",
              calls: ["closeAudio 0", "closeVideo 0"], own: { audio: "0", video: "0", videoMark: "0" } },
            { tag: "own user on stage, no video yet", user: "3001", up: 1, audio: 1, video: 1, mark: "0",
              calls: ["closeVideo 1", "closeAudio 1"], own: { audio: "1", video: "1", videoMark: "1" } },
            { tag: "own user on stage, video on", user: "3001", up: 1, audio: 0, video: 1, mark: "1",
              calls: ["closeAudio 0"], own: { audio: "0", video: "1", videoMark: "1" } },
            { tag: "another user", user: "1004", up: 1, audio: 1, video: 1, mark: "1", calls: [],
              own: { audio: "9", video: "9", videoMark: "1" } }
        ];
    }
    function test_rights(data) {
        var panel = window.videoPanel;
        var toolBar = { disableButton: true };
        panel.toolBar = toolBar;
        panel.ownEntry = { up: "1", trail: "0", audio: "9", video: "9", online: "1", videoMark: data.mark };
        panel.updateUserAuthorize(data.user, data.up, 1, data.audio, data.video);
        compare(probe.take(), data.calls);
        compare(panel.ownEntry.audio, data.own.audio);
        compare(panel.ownEntry.video, data.own.video);
        compare(panel.ownEntry.videoMark, data.own.videoMark);
        compare(panel.entries[data.user].up, String(data.up));
        compare(toolBar.disableButton, !(data.user === "3001" && data.up === 0));
    }
}
