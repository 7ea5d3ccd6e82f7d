import QtQuick 2.7
import "sitin" as SitIn

// The video panel: the class clock, the network icon with its popup, the
// close button, the lesson's badge and data, and one video tile per
// participant (teacher, the student itself as "0", further students) in the
// roster's order. It enters the channel when the class starts, repeats the
// own camera and microphone state once a minute, answers the channel's
// results through the board, starts the leave flow and reacts to the
// teacher leaving.
Rectangle {
    id: videoToolBackground
    objectName: "videoPanel"
    property var board: null
    property var channel: null
    property var curriculum: null
    property var popup: null
    // The two leave dialogs: each the view, or a Loader that makes it.
    property var exitDialog: null
    property var confirmDialog: null
    property real unit: 1
    property int tickMs: 10000
    property int pingValue: 3
    // The line's quality as the network detection last measured it (0 to 3).
    property int networkLevel: 3
    property int ticks: 0
    property int subjectId: -1
    property int lessonType: -1
    property int applicationType: 0
    // The class clock: the class time at the start (seconds) and the local clock then.
    property real startSeconds: 0
    property double startLocalMs: 0
    property int classSeconds: 0
    property bool classStarted: false
    // In the channel: the tiles show its pictures, before it their placeholders.
    property bool inChannel: false
    readonly property string lessonBadge: subjectId === 0 ? "demo" : (lessonType === 10 ? "ordered" : "trial")
    readonly property alias entries: entryModel
    // Made on the first hover over the network icon.
    readonly property var networkPopup: networkPopupSlot.item
    signal stayDialogRequested()
    signal leaveNotice(string headline)
    color: "#f6f6f6"

    Component.onCompleted: {
        if (curriculum) {
            subjectId = curriculum.subjectId;
            lessonType = curriculum.lessonType;
            applicationType = curriculum.applicationType;
            // Read at once: the list's signal may come before this panel's Connections.
            if (curriculum.listAllUserId)
                fillEntries(curriculum.listAllUserId);
        }
    }

    function sendOwnState() {
        if (board && curriculum)
            board.setOperationVideoOrAudio("0", curriculum.getUserCamcera("0"), curriculum.getUserPhone("0"), pingValue);
    }

    // times: the class time that passed before (seconds), when the server told it.
    function startClass(times) {
        if (channel)
            channel.initVideoChancel();
        ticks = 0;
        minuteTimer.restart();
        startSeconds = Number(times) || 0;
        startLocalMs = Date.now();
        classStarted = true;
        updateClassTime();
        refreshEntries();
    }

    function stopClassTimer() { minuteTimer.stop(); }

    function changeChannel() {
        if (channel)
            channel.changeChanncel();
        refreshEntries();
        sendOwnState();
    }

    function updateClassTime() {
        classSeconds = Math.floor(startSeconds + (Date.now() - startLocalMs) / 1000);
    }

    function clockText(seconds) {
        function two(n) { return n < 10 ? "0" + n : String(n); }
        return two(Math.floor(seconds / 3600)) + ":" + two(Math.floor(seconds / 60) % 60) + ":" + two(seconds % 60);
    }

    // The roster keeps the own right apart from the others'.
    function brushOf(id) {
        var c = curriculum;
        if (id === "0")
            return c.getUserBrushPermissions ? c.getUserBrushPermissions() : "0";
        return c.getUserIdBrushPermissions ? c.getUserIdBrushPermissions(id) : "0";
    }

    // One roster entry as the tiles read it.
    function entryFor(id) {
        var c = curriculum;
        return { "userId": id, "userName": id === "0" ? qsTr("我") : c.getUserName(id),
                 "userOnline": c.justUserOnline(id), "userAuth": brushOf(id),
                 "isVideo": c.getIsVideo ? c.getIsVideo() : "1", "userAudio": c.getUserPhone(id), "userVideo": c.getUserCamcera(id),
                 "imagePath": c.getUserUrl ? c.getUserUrl(id) : "", "isteacher": c.isTeacher ? c.isTeacher(id) : "0",
                 "supplier": c.getUserChanncel ? c.getUserChanncel() : "1", "volumes": 0 };
    }

    function fillEntries(list) {
        entryModel.clear();
        for (var i = 0; i < list.length; ++i) {
            if (String(list[i]) !== "")
                entryModel.append(entryFor(String(list[i])));
        }
    }

    // Everything again, the volumes kept.
    function refreshEntries() {
        if (!curriculum || !curriculum.justUserOnline)
            return;
        for (var i = 0; i < entryModel.count; ++i) {
            var volumes = entryModel.get(i).volumes;
            entryModel.set(i, entryFor(entryModel.get(i).userId));
            entryModel.setProperty(i, "volumes", volumes);
        }
    }

    function showVolume(uid, totalVolume) {
        var id = Number(uid) === 0 ? "0" : String(uid);
        for (var i = 0; i < entryModel.count; ++i) {
            if (entryModel.get(i).userId === id)
                entryModel.setProperty(i, "volumes", totalVolume);
        }
    }

    // The prompt codes that change the tiles.
    function handlPromptInterfaceHandl(code) {
        if (code === "1101" && curriculum)
            curriculum.getListAllUserId();
        else if (code === "51" || code === "61" || code === "62" || code === "68")
            refreshEntries();
    }

    // The student's own camera ("video") or microphone ("audio"): "0" off, "1" on.
    function switchOwn(kind, status) {
        if (channel) {
            if (kind === "audio")
                channel.closeAudio(status);
            else
                channel.closeVideo(status);
        }
        for (var i = 0; i < entryModel.count; ++i) {
            if (entryModel.get(i).userId === "0")
                entryModel.setProperty(i, kind === "audio" ? "userAudio" : "userVideo", status);
        }
        if (board && curriculum)
            board.setOperationVideoOrAudio("0", kind === "video" ? status : curriculum.getUserCamcera("0"),
                                           kind === "audio" ? status : curriculum.getUserPhone("0"), pingValue);
    }

    function dialog(slot) {
        if (slot && slot.sourceComponent !== undefined) {
            slot.active = true;
            return slot.item;
        }
        return slot;
    }

    function closeClicked() {
        var type = curriculum ? curriculum.getCurrentUserType() : "";
        if (type === "A") {
            if (curriculum.justTeacherOnline()) {
                var exit = dialog(exitDialog);
                if (exit) {
                    exit.applicationType = applicationType;
                    exit.lessonType = lessonType;
                    exit.open();
                }
            } else if (popup) {
                popup.endProgram();
            }
        } else {
            var confirm = dialog(confirmDialog);
            if (confirm)
                confirm.visible = true;
        }
    }

    // The tip for a user whose link dropped, and for one who left ("" none).
    function dropTip(isTeacher, name) {
        return (isTeacher ? qsTr("老师 ") : qsTr("学生 ")) + name + qsTr(" 掉线");
    }
    function exitTip(userType, name) {
        return userType === "B" ? qsTr("学生 ") + name + qsTr(" 退出教室") : "";
    }

    function teacherLeft(name) {
        var type = curriculum ? curriculum.getCurrentUserType() : "";
        if (type !== "A") {
            leaveNotice(qsTr("老师 ") + name + " ");
            return;
        }
        if (curriculum.justHasTeacherInRoom())
            return;
        if (channel)
            channel.setStayInclassroom();
        stayDialogRequested();
    }

    ListModel { id: entryModel }

    Timer {
        id: minuteTimer
        interval: videoToolBackground.tickMs
        repeat: true
        onTriggered: {
            videoToolBackground.ticks += 1;
            videoToolBackground.updateClassTime();
            if (videoToolBackground.ticks % 6 === 0)
                videoToolBackground.sendOwnState();
        }
    }
    // The clock's seconds, apart from the minute count.
    Timer {
        interval: 1000
        repeat: true
        running: videoToolBackground.classStarted && minuteTimer.running
        onTriggered: videoToolBackground.updateClassTime()
    }

    Connections {
        target: videoToolBackground.curriculum
        ignoreUnknownSignals: true
        function onSigListAllUserId(list) { videoToolBackground.fillEntries(list); }
    }
    Connections {
        target: videoToolBackground.channel
        ignoreUnknownSignals: true
        function onCreateRoomSucess() {
            videoToolBackground.inChannel = true;
            if (videoToolBackground.board)
                videoToolBackground.board.creatRoomSuccess();
            var c = videoToolBackground.curriculum;
            if (!c)
                return;
            videoToolBackground.channel.closeAudio(c.getUserPhone("0") === "1" ? "1" : "0");
            videoToolBackground.channel.closeVideo(c.getUserCamcera("0") === "1" ? "1" : "0");
            videoToolBackground.refreshEntries();
        }
        function onCreateRoomFail() {
            if (videoToolBackground.board)
                videoToolBackground.board.creatRoomFail();
        }
        function onSigRequestVideoSpan() {
            if (videoToolBackground.board)
                videoToolBackground.board.slotRequestVideoSpan();
        }
        function onSigAudioVolumeIndication(uid, totalVolume) { videoToolBackground.showVolume(uid, totalVolume); }
    }
    Connections {
        target: videoToolBackground.board
        ignoreUnknownSignals: true
        function onSigVideoSpan(videoSpan) {
            if (videoToolBackground.channel)
                videoToolBackground.channel.enterChannelV2(videoSpan);
        }
    }

    Rectangle {
        id: topBar
        objectName: "videoTopBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 40 * videoToolBackground.unit
        color: "#eceef1"

        Text {
            objectName: "classClockText"
            anchors { left: parent.left; leftMargin: 10 * videoToolBackground.unit; verticalCenter: parent.verticalCenter }
            text: videoToolBackground.clockText(videoToolBackground.classStarted ? videoToolBackground.classSeconds : 0)
            color: "#333333"
            font.family: "Microsoft YaHei"
            font.pixelSize: Math.max(1, 16 * videoToolBackground.unit)
        }

        Image {
            id: networkIcon
            objectName: "networkIcon"
            anchors { right: closeButton.left; rightMargin: 14 * videoToolBackground.unit; verticalCenter: parent.verticalCenter }
            width: 22 * videoToolBackground.unit
            height: width
            sourceSize: Qt.size(64, 64)
            source: "qrc:/images/network/signal_" + Math.max(0, Math.min(3, videoToolBackground.networkLevel)) + ".svg"
            MouseArea {
                id: networkHover
                anchors.fill: parent
                anchors.margins: -4 * videoToolBackground.unit
                hoverEnabled: true
            }
        }

        Image {
            id: closeButton
            objectName: "closeButton"
            anchors { right: parent.right; rightMargin: 10 * videoToolBackground.unit; verticalCenter: parent.verticalCenter }
            width: 20 * videoToolBackground.unit
            height: width
            source: closeArea.pressed ? "qrc:/images/cr_btn_close_clicked.png" : "qrc:/images/cr_btn_close.png"
            MouseArea {
                id: closeArea
                anchors.fill: parent
                anchors.margins: -6 * videoToolBackground.unit
                cursorShape: Qt.PointingHandCursor
                onClicked: videoToolBackground.closeClicked()
            }
        }
    }

    Row {
        id: lessonInfo
        objectName: "lessonInfo"
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; margins: 10 * videoToolBackground.unit }
        // Fixed, so the tiles keep their place whatever the lesson's texts.
        height: 56 * videoToolBackground.unit
        spacing: 8 * videoToolBackground.unit
        Column {
            spacing: 2 * videoToolBackground.unit
            Image {
                objectName: "lessonBadge"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 30 * videoToolBackground.unit
                height: width
                sourceSize: Qt.size(64, 64)
                source: "qrc:/images/badge/" + videoToolBackground.lessonBadge + ".svg"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: videoToolBackground.lessonBadge === "demo" ? qsTr("演示课")
                      : (videoToolBackground.lessonBadge === "ordered" ? qsTr("订单课") : qsTr("试听课"))
                color: "#666666"
                font.family: "Microsoft YaHei"
                font.pixelSize: Math.max(1, 11 * videoToolBackground.unit)
            }
        }
        Column {
            width: lessonInfo.width - 46 * videoToolBackground.unit
            spacing: 2 * videoToolBackground.unit
            Text {
                width: parent.width
                elide: Text.ElideRight
                text: videoToolBackground.curriculum && videoToolBackground.curriculum.curriculumName !== undefined
                      ? videoToolBackground.curriculum.curriculumName : ""
                color: "#222222"
                font.bold: true
                font.family: "Microsoft YaHei"
                font.pixelSize: Math.max(1, 15 * videoToolBackground.unit)
            }
            Text {
                text: videoToolBackground.curriculum && videoToolBackground.curriculum.curriculumId !== undefined
                      ? qsTr("课程编号：") + videoToolBackground.curriculum.curriculumId : ""
                color: "#666666"
                font.family: "Microsoft YaHei"
                font.pixelSize: Math.max(1, 12 * videoToolBackground.unit)
            }
            Text {
                text: videoToolBackground.curriculum && videoToolBackground.curriculum.startToEndTime !== undefined
                      ? videoToolBackground.curriculum.startToEndTime + "  " + videoToolBackground.curriculum.courseTimeTotalLength + qsTr("分钟") : ""
                color: "#666666"
                font.family: "Microsoft YaHei"
                font.pixelSize: Math.max(1, 12 * videoToolBackground.unit)
            }
        }
    }

    ListView {
        id: entryList
        objectName: "entryList"
        anchors { left: parent.left; right: parent.right; top: lessonInfo.bottom; bottom: parent.bottom; margins: 8 * videoToolBackground.unit }
        spacing: 8 * videoToolBackground.unit
        clip: true
        interactive: contentHeight > height
        model: entryModel
        delegate: SitIn.VideoEntryTile {
            width: entryList.width
            height: width * 3 / 4
            unit: videoToolBackground.unit
            userId: model.userId
            userName: model.userName
            online: model.userOnline === "1"
            teacher: model.isteacher === "1"
            brush: model.userAuth === "1"
            camera: model.userVideo
            microphone: model.userAudio
            volume: Number(model.volumes)
            live: videoToolBackground.inChannel
            onSwitchCamera: videoToolBackground.switchOwn("video", status)
            onSwitchMicrophone: videoToolBackground.switchOwn("audio", status)
        }
    }

    // Over the tiles, beside the network icon, while the mouse is on it.
    Loader {
        id: networkPopupSlot
        active: networkHover.containsMouse || status === Loader.Ready
        visible: networkHover.containsMouse
        z: 10
        x: Math.max(4, networkIcon.x + networkIcon.width / 2 - width / 2)
        y: topBar.height + 2 * videoToolBackground.unit
        sourceComponent: LuTipNetworkView {
            unit: videoToolBackground.unit
            level: videoToolBackground.networkLevel
            pingValue: videoToolBackground.pingValue
        }
    }
}
