import QtQuick 2.12
import QtQuick.Window 2.2
import CurriculumData 1.0
import ExternalCallChanncel 1.0
import VideoRender 1.0
import "../Configuration.js" as Cfg

// The strip above the board: one tile per participant with video or a
// placeholder, name, microphone level and teacher mark or rewards, the lesson
// title, the line figures and the leave button. It owns the classroom's
// audio/video channel: the teacher's rights changes open and close the own
// microphone and camera here.
Item {
    id: videoTool

    // Window sizes; the classroom window passes its own.
    property real fullWidths: Screen.width
    property real fullHeights: Screen.height
    property real heightRate: Screen.width * 0.8 / 966.0 / 1.5337
    property real widthRates: fullWidths / 1440
    property real heightRates: fullHeights / 900
    property real ratesRates: Math.min(widthRates, heightRates)

    // Views of the window this strip acts on (each may be absent): the board
    // view (isHandl, showTrophy), the small-group tool bar (disableButton), the
    // roster view (updateUserAuth, updateOnline, updateMircphonStatus) and the
    // quality-event object (networkQuality).
    property var boardView: null
    property var toolBar: null
    property var rosterView: null
    property var qosApi: null
    // The room synchronisation is complete: from then on the own tips show.
    property bool isSynCompletes: false
    property int tipsShowMs: 3000

    property string curriculumType: "A"
    property int networkStatus: 3
    property int networkValue: 3
    property int pingValue: 3
    property int lossrate: 0
    property int cpuValue: 20
    property var currentUserId: 0
    property var currentMute: 0
    property var currentUp: 0
    property var currentUserAuth: 0
    property var currentUserAudio: 0
    property var currentUserVideo: 0
    property string currentUserNameId: curriculumData.getCurrentUserId()
    property string tipsText: ""
    property bool isTeaLogin: false
    property int totalLengthTime: 0
    property int currentLengthTime: 0
    property int serverClassTime: 0
    property string currentLengthTimeStr: twoDigits(Math.floor(currentLengthTime / 60)) + ":"
                                          + twoDigits(currentLengthTime % 60)
    property bool loadDataStatus: false
    property bool audioVideoHandl: false
    property string studentType: curriculumData.getCurrentUserType()
    property string timeProgressBarsTexts: ""
    property bool teacherIsOnline: false
    property string titleText: ""
    readonly property alias tileModel: tileModel
    readonly property alias tileList: tileList
    readonly property alias networkControl: networkControl
    readonly property alias leaveButton: leaveButton

    signal sigCloseWidget()
    signal sigOperationVideoOrAudio(string userId, string videos, string audios)
    signal sigCreatRoomFails()

    width: fullWidths
    height: 150 * widthRates

    function twoDigits(value) {
        return value < 10 ? "0" + value : "" + value;
    }

    CurriculumData { id: curriculumData }

    ExternalCallChanncel {
        id: externalCallChanncel
        onSigAudioVolumeIndication: videoTool.showVolume(uid, totalVolume)
        onCreateRoomFail: videoTool.sigCreatRoomFails()
        onSigJoinroom: videoTool.joinRoom(uid, userId, status)
    }

    Connections {
        target: curriculumData
        function onSigListAllUserId(list) { videoTool.fillTiles(list); }
    }

    ListModel { id: tileModel }

    Timer {
        id: tipsTimer
        interval: videoTool.tipsShowMs
        repeat: false
        onTriggered: videoTool.tipsText = ""
    }

    Component.onCompleted: {
        curriculumData.getListAllUserId();
        totalLengthTime = curriculumData.courseTimeTotalLength;
        titleText = curriculumData.curriculumName;
        timeProgressBarsTexts = curriculumData.startToEndTime;
        curriculumType = curriculumData.lessonType;
    }

    // ---- tiles

    function tileEntry(userId) {
        return {
            userId: userId,
            uid: curriculumData.getUserUid(userId),
            userUp: curriculumData.getUserUpStatus(userId),
            userMute: 0,
            userName: curriculumData.getUserName(userId),
            userOnline: curriculumData.justUserOnline(userId),
            userAuth: curriculumData.getUserIdBrushPermissions(userId),
            isVideo: curriculumData.getIsVideo(),
            userAudio: curriculumData.getUserPhone(userId),
            userVideo: curriculumData.getUserCamcera(userId),
            imagePath: curriculumData.getUserUrl(userId),
            isteacher: curriculumData.isTeacher(userId),
            supplier: curriculumData.getUserChanncel(),
            volumes: "0",
            headPicture: curriculumData.getUserPicture(userId),
            trophyNumber: curriculumData.getRewardNum(userId),
            makeIndex: 0
        };
    }

    // The teacher's and the own tile come from the list; the others join
    // through the channel (addUserInfo).
    function fillTiles(list) {
        tileModel.clear();
        for (var i = 0; i < list.length; ++i) {
            var entry = tileEntry(list[i]);
            tileModel.append(entry);
            if (list[i] === "0") {
                updateUserAuthorize(currentUserNameId, entry.userUp, entry.userAuth, entry.userAudio, entry.userVideo);
                break;
            }
        }
    }

    function indexOfUser(userId) {
        for (var i = 0; i < tileModel.count; ++i) {
            if (tileModel.get(i).userId === String(userId))
                return i;
        }
        return -1;
    }

    function indexOfUid(uid) {
        for (var i = 0; i < tileModel.count; ++i) {
            if (tileModel.get(i).uid === Number(uid))
                return i;
        }
        return -1;
    }

    // Every change of a tile goes through here, so that the own tips see it.
    function setTile(index, role, value) {
        if (index < 0 || index >= tileModel.count)
            return;
        var tile = tileModel.get(index);
        var old = tile[role];
        tileModel.setProperty(index, role, value);
        if (tile.userId === "0" && old !== value && isSynCompletes)
            ownTileChanged(role, value, tileModel.get(index).userUp);
    }

    function ownTileChanged(role, value, up) {
        var text = "";
        if (role === "userAudio" && up === "1")
            text = value === "0" ? "亲，您被禁止发言了 请保持课堂安静哦～" : value === "1" ? "亲,您可以自由发言了!" : "";
        else if (role === "userAuth")
            text = value === "1" ? "亲,您可以使用工具了!" : value === "0" ? "亲,您被禁止使用工具了～" : "";
        if (text === "")
            return;
        tipsText = text;
        tipsTimer.restart();
    }

    function addUserInfo(userId) {
        if (indexOfUser(userId) >= 0)
            return;
        var entry = tileEntry(String(userId));
        entry.makeIndex = tileModel.count + 1;
        tileModel.append(entry);
    }

    // ---- functions of the window and the board view

    function setStayInclassroom() {
        audioVideoHandl = false;
    }

    function closeVideo() {
        externalCallChanncel.setStayInclassroom();
    }

    function classOverViewReset() {
        for (var i = 0; i < tileModel.count; ++i)
            setTile(i, "userOnline", "0");
    }

    function handlPromptInterfaceHandl(code) {
        var i;
        if (code === "51") {
            for (i = 0; i < tileModel.count; ++i)
                setTile(i, "userOnline", curriculumData.justUserOnline(tileModel.get(i).userId));
            teacherIsOnline = curriculumData.justTeacherOnline();
        } else if (code === "61") {
            externalCallChanncel.changeChanncel();
            for (i = 0; i < tileModel.count; ++i) {
                setTile(i, "isVideo", curriculumData.getIsVideo());
                setTile(i, "supplier", curriculumData.getUserChanncel());
            }
        } else if (code === "62") {
            for (i = 0; i < tileModel.count; ++i)
                setTile(i, "userAuth", curriculumData.getUserIdBrushPermissions(tileModel.get(i).userId));
        } else if (code === "68") {
            for (i = 0; i < tileModel.count; ++i) {
                setTile(i, "userVideo", curriculumData.getUserCamcera(tileModel.get(i).userId));
                setTile(i, "userAudio", curriculumData.getUserPhone(tileModel.get(i).userId));
            }
        }
    }

    function setStartClassTimeData(times) {
        externalCallChanncel.initVideoChancel();
        for (var i = 0; i < tileModel.count; ++i) {
            var userId = tileModel.get(i).userId;
            setTile(i, "isVideo", curriculumData.getIsVideo());
            setTile(i, "supplier", curriculumData.getUserChanncel());
            setTile(i, "userVideo", curriculumData.getUserCamcera(userId));
            setTile(i, "userAudio", curriculumData.getUserPhone(userId));
        }
        audioVideoHandl = true;
    }

    // A rights change from the teacher: up (on stage), trail (tools), audio, video.
    function updateUserAuthorize(userId, up, trail, audio, video) {
        currentUp = up;
        currentUserAuth = trail;
        currentUserAudio = audio;
        currentUserVideo = video;
        var upText = String(up), trailText = String(trail), audioText = String(audio), videoText = String(video);

        var index = indexOfUser(userId);
        if (index >= 0) {
            setTile(index, "userMute", Number(up));
            setTile(index, "userAuth", trailText);
            setTile(index, "userAudio", audioText);
            setTile(index, "userVideo", videoText);
            setTile(index, "userOnline", upText);
        }

        var rosterId = userId;
        if (String(userId) === currentUserNameId) {
            var own = indexOfUser("0");
            setTile(own, "userUp", upText);
            setTile(own, "userAuth", trailText);
            setTile(own, "userAudio", upText === "0" ? "0" : audioText);
            setTile(own, "userVideo", videoText);
            if (toolBar)
                toolBar.disableButton = trailText !== "0";

            if (upText === "0") {
                externalCallChanncel.closeAudio("0");
                updateStudentStatus(userId, "0", "1", "1");
            } else {
                if (tileModel.count === 0)
                    return;
                rosterId = "0";
                externalCallChanncel.closeAudio(audioText);
                var v = own >= 0 ? tileModel.get(own).isVideo : "";
                if (v === "0") {
                    externalCallChanncel.closeVideo("1");
                    setTile(own, "isVideo", "1");
                }
                if (curriculumData.getUserCamcera("0") !== v)
                    externalCallChanncel.closeVideo(v);
                updateStudentStatus("0", audioText, videoText, "1");
            }
        }
        if (rosterView)
            rosterView.updateUserAuth(rosterId, up, trail, audio, video);
    }

    function updateStudentStatus(userId, audio, video, isVideo) {
        var id = String(userId) === currentUserNameId ? "0" : String(userId);
        var index = indexOfUser(id);
        setTile(index, "isVideo", String(isVideo));
        setTile(index, "userAudio", String(audio));
        setTile(index, "userVideo", String(video));
    }

    // "muteAll": 0 mutes, 1 restores.
    function updateMute(userId, muteStatus) {
        currentMute = muteStatus;
        currentUserAudio = muteStatus;
        if (String(userId) === currentUserNameId)
            externalCallChanncel.closeAudio(String(muteStatus));
        for (var i = 0; i < tileModel.count; ++i) {
            if (tileModel.get(i).userUp === "1") {
                setTile(i, "userMute", Number(muteStatus));
                setTile(i, "userAudio", String(muteStatus));
            }
        }
        if (rosterView)
            rosterView.updateMircphonStatus(userId, muteStatus);
    }

    function updateTrophy(userId) {
        var id = String(userId);
        if (id === currentUserNameId) {
            if (boardView)
                boardView.showTrophy();
            id = "0";
        }
        var index = indexOfUser(id);
        if (index >= 0)
            setTile(index, "trophyNumber", String((parseInt(tileModel.get(index).trophyNumber) || 0) + 1));
    }

    function updateUserOnlineAuth(isteacher, status) {
        if (String(isteacher) !== "1")
            return;
        if (String(status) === "0") {
            if (boardView)
                boardView.isHandl = false;
            if (toolBar)
                toolBar.disableButton = false;
        } else if (String(status) === "1") {
            if (curriculumData.getUserIdBrushPermissions(currentUserNameId) === "1") {
                if (boardView)
                    boardView.isHandl = true;
                if (toolBar)
                    toolBar.disableButton = true;
            }
        }
    }

    function updateIsVideo(uid, status) {
        var index = indexOfUid(uid);
        setTile(index, "userOnline", String(status));
        setTile(index, "isVideo", String(status));
    }

    function updateNetworkInfo(netType, delay, lossRate, cpuRate) {
        if (qosApi)
            qosApi.networkQuality(lossRate, delay, curriculumData.getCurrentIp());
        networkControl.updateNetValue(netType, delay, lossRate, cpuRate);
    }

    // Lesson start.
    function resetStatus() {
        var own = indexOfUser("0");
        if (own >= 0) {
            if (toolBar)
                toolBar.disableButton = false;
            if (tileModel.get(own).userAudio === "0")
                externalCallChanncel.closeAudio("1");
            if (tileModel.get(own).userVideo === "0")
                externalCallChanncel.closeVideo("1");
        }
        for (var i = 0; i < tileModel.count; ++i) {
            setTile(i, "trophyNumber", "0");
            setTile(i, "isVideo", "1");
            setTile(i, "userAudio", "1");
            setTile(i, "userVideo", "1");
        }
    }

    // ---- channel events

    // Levels arrive per audio/video uid (0: the own microphone), so they are
    // matched on the tile's uid, never on the platform user id.
    function showVolume(uid, totalVolume) {
        for (var i = 0; i < tileModel.count; ++i) {
            if (tileModel.get(i).uid === Number(uid))
                setTile(i, "volumes", String(totalVolume));
        }
    }

    function joinRoom(uid, userId, status) {
        if (curriculumData.isTeacher(userId) === "1") {
            isTeaLogin = true;
            updateUserOnlineAuth("1", status);
        }
        addUserInfo(userId);
        updateIsVideo(uid, status);
        if (rosterView)
            rosterView.updateOnline(userId, status);
    }

    function micPicture(tile) {
        if (tile.userAudio !== "1")
            return tile.isteacher === "1" ? "../images/video/mic_plain.svg" : "../images/video/mic_off.svg";
        var level = tile.volumes;
        if (level === "0" || level === "1")
            return "../images/video/mic_level1.svg";
        if (level === "2" || level === "3" || level === "4" || level === "5")
            return "../images/video/mic_level" + level + ".svg";
        if (level === "6")
            return "../images/video/mic_level5.svg";
        return "";
    }

    function placeholderPicture(tile) {
        if (tile.userOnline === "1")
            return tile.userUp === "1" && tile.userVideo !== "0" ? "../images/video/placeholder_on.svg"
                                                                  : "../images/video/placeholder_nocamera.svg";
        if (tile.isteacher === "1" && isTeaLogin)
            return "../images/video/placeholder_on.svg";
        return "../images/video/placeholder_offline.svg";
    }

    // ---- look

    Rectangle {
        anchors.fill: parent
        color: "#f4f6f8"
    }
    // Side shadows, at most 10 units wide.
    Rectangle {
        anchors.left: parent.left
        width: Math.min(10, 10 * videoTool.widthRates)
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#22000000" }
            GradientStop { position: 1.0; color: "#00000000" }
        }
    }
    Rectangle {
        anchors.right: parent.right
        width: Math.min(10, 10 * videoTool.widthRates)
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#00000000" }
            GradientStop { position: 1.0; color: "#22000000" }
        }
    }

    Text {
        objectName: "titleText"
        x: 20 * videoTool.widthRates
        y: 6 * videoTool.heightRates
        width: 400 * videoTool.widthRates
        elide: Text.ElideRight
        text: videoTool.titleText
        color: "#333333"
        font.family: Cfg.font_family
        font.pixelSize: 14 * videoTool.ratesRates
    }

    LuNetworkControlView {
        id: networkControl
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        heightRate: videoTool.heightRate * 0.7
    }

    Rectangle {
        id: leaveButton
        objectName: "leaveButton"
        anchors.right: parent.right
        anchors.rightMargin: 16 * videoTool.widthRates
        y: 4 * videoTool.heightRates
        width: 112 * videoTool.widthRates
        height: 30 * videoTool.heightRates
        radius: 4 * videoTool.ratesRates
        color: leaveArea.pressed ? "#e04800" : leaveArea.containsMouse ? "#ff5000" : "#ffffff"
        border.color: "#ff5000"
        Text {
            anchors.centerIn: parent
            text: "退出教室 →"
            color: leaveArea.containsMouse || leaveArea.pressed ? "#ffffff" : "#ff5000"
            font.family: Cfg.font_family
            font.pixelSize: 14 * videoTool.ratesRates
        }
        MouseArea {
            id: leaveArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onReleased: videoTool.sigCloseWidget()
        }
    }

    ListView {
        id: tileList
        objectName: "tileList"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        height: 130 * videoTool.widthRates
        width: tileModel.count >= 6 ? videoTool.width - 80 * videoTool.heightRate : tileModel.count * 258 * videoTool.heightRate
        orientation: ListView.Horizontal
        clip: true
        interactive: contentWidth > width
        model: tileModel
        delegate: Item {
            id: tileSlot
            objectName: "tile_" + model.userId
            width: 258 * videoTool.heightRate
            height: 130 * videoTool.widthRates
            readonly property bool videoShown: model.userVideo === "1" && model.userOnline === "1"

            Rectangle {
                id: card
                anchors.centerIn: parent
                width: 230 * videoTool.heightRate
                height: 120 * videoTool.widthRates
                radius: 6
                color: "#3a4048"
                clip: true

                VideoRender {
                    id: render
                    objectName: "render"
                    anchors.fill: parent
                    visible: tileSlot.videoShown
                    imageId: String(model.uid)
                }
                Image {
                    objectName: "placeholder"
                    anchors.fill: parent
                    visible: !tileSlot.videoShown
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(256, 192)
                    source: videoTool.placeholderPicture(model)
                }

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 24 * videoTool.widthRates
                    color: "#99000000"
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6
                        spacing: 4
                        Image {
                            objectName: "mic"
                            width: 16 * videoTool.widthRates
                            height: width
                            sourceSize: Qt.size(32, 32)
                            source: videoTool.micPicture(model)
                        }
                        Text {
                            objectName: "name"
                            width: card.width * 0.5
                            elide: Text.ElideRight
                            text: model.userName
                            color: "#ffffff"
                            font.family: Cfg.font_family
                            font.pixelSize: 12 * videoTool.ratesRates
                        }
                    }
                    Image {
                        objectName: "teacherMark"
                        visible: model.isteacher === "1"
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        width: 34 * videoTool.widthRates
                        height: 17 * videoTool.widthRates
                        sourceSize: Qt.size(64, 32)
                        source: "../images/video/teacher_mark.svg"
                    }
                    Row {
                        visible: model.isteacher !== "1"
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Image {
                            width: 16 * videoTool.widthRates
                            height: width
                            sourceSize: Qt.size(32, 32)
                            source: "../images/video/reward_cup.svg"
                        }
                        Text {
                            objectName: "trophies"
                            text: model.trophyNumber
                            color: "#ffc300"
                            font.family: Cfg.font_family
                            font.pixelSize: 12 * videoTool.ratesRates
                        }
                    }
                }
                // Rounds the corners over the picture.
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    radius: parent.radius
                    border.width: 2
                    border.color: "#f4f6f8"
                }
            }
        }
    }

    // The own tips, under the own tile.
    Rectangle {
        id: ownTip
        objectName: "ownTip"
        visible: videoTool.tipsText !== ""
        property var ownTile: {
            tileModel.count; // follows the tiles
            for (var i = 0; i < tileList.contentItem.children.length; ++i) {
                var child = tileList.contentItem.children[i];
                if (child.objectName === "tile_0")
                    return child;
            }
            return null;
        }
        x: ownTile ? tileList.x + ownTile.x - tileList.contentX + (ownTile.width - width) / 2 : 0
        y: videoTool.height
        width: ownTipText.implicitWidth + 24
        height: 30 * videoTool.heightRates
        radius: 4
        color: "#cc3c3c3e"
        Text {
            id: ownTipText
            anchors.centerIn: parent
            text: videoTool.tipsText
            color: "#ffffff"
            font.family: Cfg.font_family
            font.pixelSize: 13 * videoTool.ratesRates
        }
    }
}
