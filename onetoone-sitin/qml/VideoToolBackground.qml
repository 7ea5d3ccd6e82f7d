import QtQuick 2.12
import ExternalCallChanncel 1.0

// The video bar: the lesson's id, name and length, the class clock, the
// close button and one entry per participant (teacher, the observer itself
// as "0", the students) with its picture, presence, brush right and camera
// and microphone; the observer switches only its own camera and microphone.
Item {
    id: strip
    objectName: "videoPanel"

    property real heightRate: 1.0
    property var curriculum: null
    // The board area, for the own state sent after a switch.
    property var board: null
    property alias channel: videoChannel
    // The network kind from the board (3 wireless, 4 wired) and the line status.
    property int networkStatus: 4
    property int netStatus: 3
    property int netDelay: 0
    // The class clock: the server's class time at the start, the local clock
    // then, the time shown now (seconds), and its interval.
    property int clockMs: 10000
    property real startClassSeconds: 0
    property double startClassLocalMs: 0
    property int classSeconds: 0
    property bool classStarted: false
    readonly property alias entries: entryModel
    readonly property alias classClock: classClock

    signal closeRequested()
    signal sigCreatRoomFails()

    ExternalCallChanncel {
        id: videoChannel
        onCreateRoomFail: strip.sigCreatRoomFails()
        onSigRequestVideoSpan: { if (strip.board) strip.board.trailBoard.slotRequestVideoSpan(); }
    }

    ListModel { id: entryModel }

    Connections {
        target: strip.curriculum
        function onSigListAllUserId(list) { strip.rebuildEntries(list); }
    }

    function entryOf(userId) {
        for (var i = 0; i < entryModel.count; ++i) {
            if (entryModel.get(i).userId === String(userId))
                return i;
        }
        return -1;
    }

    function entryFor(id) {
        var c = curriculum;
        return { "userId": id, "userName": id === "0" ? "我" : c.getUserName(id), "online": c.justUserOnline(id),
                 "teacher": c.isTeacher(id), "brush": c.getUserIdBrushPermissions(id), "isVideo": c.getIsVideo(),
                 "camera": c.getUserCamcera(id), "microphone": c.getUserPhone(id), "picture": c.getUserUrl(id),
                 "supplier": c.getUserChanncel() };
    }

    function rebuildEntries(list) {
        entryModel.clear();
        for (var i = 0; i < list.length; ++i)
            entryModel.append(entryFor(String(list[i])));
    }

    function refreshColumn(name, reader) {
        for (var i = 0; i < entryModel.count; ++i)
            entryModel.setProperty(i, name, reader(entryModel.get(i).userId));
    }

    function refreshAll() {
        if (!curriculum)
            return;
        for (var i = 0; i < entryModel.count; ++i)
            entryModel.set(i, entryFor(entryModel.get(i).userId));
    }

    // The prompts that change columns of the bar.
    function handlPromptInterfaceHandl(code) {
        if (!curriculum)
            return;
        var c = curriculum;
        if (code === "51") {
            refreshColumn("online", function(id) { return c.justUserOnline(id); });
            refreshColumn("teacher", function(id) { return c.isTeacher(id); });
        } else if (code === "61") {
            // The key request waits in a local loop: not inside the engine's dispatch.
            Qt.callLater(videoChannel.changeChanncel);
            refreshColumn("isVideo", function() { return c.getIsVideo(); });
            refreshColumn("supplier", function() { return c.getUserChanncel(); });
        } else if (code === "62") {
            refreshColumn("brush", function(id) { return c.getUserIdBrushPermissions(id); });
        } else if (code === "68") {
            refreshColumn("camera", function(id) { return c.getUserCamcera(id); });
            refreshColumn("microphone", function(id) { return c.getUserPhone(id); });
        }
    }

    // The class started (its elapsed time in seconds): enter the channel and run the clock.
    function setStartClassTimeData(times) {
        startClassSeconds = Number(times) || 0;
        startClassLocalMs = Date.now();
        classStarted = true;
        // The key request waits in a local loop: not inside the engine's dispatch,
        // whose next frames would run before it returned.
        Qt.callLater(videoChannel.initVideoChancel);
        refreshAll();
        updateClassTime();
        classClock.restart();
    }

    // "66": the class goes on with the time the record holds now.
    function restartClassClock() {
        if (!curriculum)
            return;
        startClassSeconds = Number(curriculum.getStartClassTimelen()) || 0;
        startClassLocalMs = Date.now();
        classStarted = true;
        updateClassTime();
        classClock.restart();
    }

    function updateClassTime() {
        classSeconds = Math.floor(startClassSeconds + (Date.now() - startClassLocalMs) / 1000);
    }

    function clockText(seconds) {
        function two(n) { return n < 10 ? "0" + n : String(n); }
        return two(Math.floor(seconds / 3600)) + ":" + two(Math.floor(seconds / 60) % 60) + ":" + two(seconds % 60);
    }

    function updateNetworkStatus(status, delay) {
        netStatus = status;
        netDelay = delay === undefined ? 0 : delay;
    }

    // The observer's own camera ("video") or microphone ("audio"): "0" off, "1" on.
    function switchOwn(kind, status) {
        var i = entryOf("0");
        if (kind === "audio")
            videoChannel.closeAudio(status);
        else
            videoChannel.closeVideo(status);
        if (i >= 0)
            entryModel.setProperty(i, kind === "audio" ? "microphone" : "camera", status);
        var own = i >= 0 ? entryModel.get(i) : { "camera": "0", "microphone": "0" };
        if (board)
            board.setOperationVideoOrAudio("0", own.camera, own.microphone);
    }

    Timer {
        id: classClock
        interval: strip.clockMs
        repeat: true
        onTriggered: strip.updateClassTime()
    }

    Rectangle {
        anchors.fill: parent
        color: "#f6f6f6"
    }

    Rectangle {
        id: topBar
        objectName: "videoTopBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 40 * strip.heightRate
        color: "#eceef1"

        Text {
            objectName: "classClockText"
            anchors { left: parent.left; leftMargin: 10 * strip.heightRate; verticalCenter: parent.verticalCenter }
            text: strip.classStarted ? strip.clockText(strip.classSeconds) : "00:00:00"
            color: "#333333"
            font.pixelSize: 16 * strip.heightRate
        }

        Text {
            id: closeButton
            objectName: "closeButton"
            anchors { right: parent.right; rightMargin: 12 * strip.heightRate; verticalCenter: parent.verticalCenter }
            text: "×"
            color: "#666666"
            font.pixelSize: 28 * strip.heightRate
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                cursorShape: Qt.PointingHandCursor
                onClicked: strip.closeRequested()
            }
        }
    }

    Column {
        id: lessonInfo
        objectName: "lessonInfo"
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; margins: 10 * strip.heightRate }
        spacing: 2 * strip.heightRate
        Text {
            width: parent.width
            elide: Text.ElideRight
            text: strip.curriculum ? strip.curriculum.curriculumName : ""
            color: "#222222"
            font.bold: true
            font.pixelSize: 15 * strip.heightRate
        }
        Text {
            text: strip.curriculum ? "课程编号：" + strip.curriculum.curriculumId : ""
            color: "#666666"
            font.pixelSize: 12 * strip.heightRate
        }
        Text {
            text: strip.curriculum ? strip.curriculum.startToEndTime + "  " + strip.curriculum.courseTimeTotalLength + "分钟" : ""
            color: "#666666"
            font.pixelSize: 12 * strip.heightRate
        }
    }

    ListView {
        id: entryList
        objectName: "entryList"
        anchors { left: parent.left; right: parent.right; top: lessonInfo.bottom; bottom: parent.bottom; margins: 8 * strip.heightRate }
        spacing: 8 * strip.heightRate
        clip: true
        interactive: false
        model: entryModel
        delegate: VideoEntryTile {
            width: entryList.width
            height: width * 3 / 4
            unit: strip.heightRate
            userId: model.userId
            userName: model.userName
            online: model.online === "1"
            teacher: model.teacher === "1"
            brush: model.brush === "1"
            camera: model.camera
            microphone: model.microphone
            onSwitchCamera: strip.switchOwn("video", status)
            onSwitchMicrophone: strip.switchOwn("audio", status)
        }
    }
}
