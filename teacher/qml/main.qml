import QtQuick 2.12
import QtQuick.Window 2.12
import TrailBoard 1.0
import CurriculumData 1.0
import ExternalCallChanncel 1.0
import LuMiniLessonManager 1.0
import LoadInforMation 1.0
import PanDuWriteBoard 1.0
import LuQosApiMannager 1.0
import LuNetworkManagerAdapert 1.0
import "cloud"
import "tools"
import "board"
import "video"
import "players"

// The teacher's window: the board area between the two columns, the prompt
// layer over everything.
Window {
    id: mainWindow
    visible: true
    x: 0
    y: 0
    width: fullWidths
    height: fullHeights + 1
    flags: Qt.FramelessWindowHint | Qt.Window
    color: "#2b2f3a"
    title: "老师端教室"

    property bool isStartLesson: false
    // The server reports the class as running already (prompt "4").
    property bool classRunning: false
    property bool isLessonAssess: false
    property bool isSynLesson: false
    property int h5CoursewarePageTotal: 0
    // Tips stay 3000 ms, or 10000 ms past 30 characters; tests shorten both.
    property int shortTipMs: 3000
    property int longTipMs: 10000
    property bool pointerIsClick: false
    // The local file the players were last handed ("file:///" + path), for the players' views.
    property string playingFile: ""
    property bool keyInProgress: false
    // The whiteboard's colours of the pen panel's swatches.
    readonly property var penColors: ["#000000", "#ff0000", "#f2bb4b", "#00aeff", "#808080", "#363aee", "#80c000", "#ff00ff"]

    Rectangle {
        x: leftWidthX
        y: leftWidthY
        width: leftMidWidth
        height: leftMidHeight
        radius: 6
        color: "#3a3f4d"
    }

    Rectangle {
        objectName: "board"
        x: midWidthX
        y: midHeightY
        width: midWidth
        height: midHeight
        color: "#ffffff"

        TrailBoardBackground {
            id: trailBoardBackground
            objectName: "trailBoardBackground"
            anchors.fill: parent
            trailBoard: trailBoard
            whiteBoard: whiteBoardLoader.item
            pageImages: typeof getOffSetImage !== "undefined" ? getOffSetImage : null
            userNameOf: function(userId) { return curriculumData.getUserName(userId); }
            qosApi: qosApiMgr
            currentIpOf: function() { return curriculumData.getCurrentIp(); }
            onSigTip: mainWindow.showMessageTips(message)
            onSigPromptInterfaceHandl: mainWindow.handlePrompt(inforces)
            onSigStartClassTimer: videoToolBackground.setStartClassTimeData()
            onSigRewarded: {
                videoToolBackground.updateTrophy(userId);
                if (rosterView.visible)
                    rosterView.addRosterData(curriculumData.getRosterInfo());
            }
            // A student entered the room: the strip names and shows them.
            onSigUserName: {
                videoToolBackground.bUserId = userId;
                videoToolBackground.addUserInfo(userId);
            }
            onSigInterNetworks: videoToolBackground.networkStatus = networkStatus
            onSigGetCoursewareFaills: videoToolBackground.getCoursewareInfo()
            onSigH5Url: mainWindow.showH5Page(url)
            onSigCoursewareOperation: mainWindow.coursewareOperation(coursewareType, operationType, operationIndex, step)
        }

        // H5 pages: the classroom's courseware view, made with the first H5
        // courseware (it brings the web engine with it).
        Loader {
            id: coursewareLoader
            objectName: "coursewareLoader"
            anchors.fill: parent
            active: false
            visible: trailBoardBackground.coursewareType === 3
            source: "qrc:/classroom/qml/courseware/CourseWareControlView.qml"
        }
        Connections {
            target: coursewareLoader.item
            ignoreUnknownSignals: true
            function onSigAnimationNotifications(step) { trailBoard.sendH5PlayAnimation(step); }
        }

        Loader {
            id: whiteBoardLoader
            objectName: "whiteBoardLoader"
            anchors.fill: parent
            source: "qrc:/WhiteBoardHost.qml"
            onStatusChanged: if (status === Loader.Error) console.warn("main.qml: no whiteboard plug-in module")
        }
        Connections {
            target: whiteBoardLoader.item
            ignoreUnknownSignals: true
            function onSigAuthChange(userId, trail) {
                console.log("main.qml: board right of", userId, trail, "own id", curriculumData.getCurrentUserId());
            }
        }
    }

    Rectangle {
        x: rightWidthX
        y: rightWidthY
        width: rightWidth
        height: rightHeight
        color: "#353a47"
    }

    // Between the two columns, above the board; the tiles are scaled to fit its height.
    VideoToolBackground {
        id: videoToolBackground
        objectName: "videoToolBackground"
        x: midWidthX
        y: 0
        width: midWidth
        height: Math.max(midHeightY - 4, 0)
        fullWidths: height * 1440 / 150
        fullHeights: fullWidths * 900 / 1440
        heightRate: fullWidths / 1440 * 0.93
        boardView: trailBoardBackground
        rosterView: rosterView
        qosApi: qosApiMgr
        // With the teacher in the room the close asks first (prompt "close").
        onSigCloseWidget: {
            if (curriculumData.justTeacherOnline())
                popupWidget.setPopupWidget("close");
            else
                mainWindow.closeAll();
        }
        onSigSetUserAuth: trailBoardBackground.setUserAuth(userId, authStatus[0], authStatus[1], authStatus[2], authStatus[3])
        onSigPlayerAudio: mainWindow.playMedia("audio", audioUrl, "", audioName)
        onSigMinFrom: mainWindow.showMinimized()
    }

    LuDoviRerazToolbarsView {
        id: toolbarsView
        objectName: "toolbarsView"
        property bool folded: false
        x: folded ? mainWindow.width : rightWidthX + (rightWidth - width) / 2
        y: rightWidthY + 10
        Behavior on x { NumberAnimation { duration: 500 } }
        onSigSendFunctionKey: mainWindow.handleFunctionKey(keys)
    }

    Rectangle {
        id: expandView
        objectName: "expandView"
        visible: toolbarsView.folded
        x: mainWindow.width - width
        y: rightWidthY + 10
        width: 24
        height: 60
        color: "#3a3f4d"
        Text { anchors.centerIn: parent; color: "#ffffff"; text: "展开"; font.pixelSize: 10; wrapMode: Text.WrapAnywhere; width: 12 }
        MouseArea { anchors.fill: parent; onClicked: toolbarsView.folded = false }
    }

    BrushWidget {
        id: brushWidget
        objectName: "brushWidget"
        visible: false
        x: toolbarsView.x - width - 8
        y: toolbarsView.y + 40
        z: 15
        onFocusChanged: if (!focus) visible = false
        onSendPenColor: trailBoardBackground.setPenColors(mainWindow.penColors[penColors] || mainWindow.penColors[0])
        onSendPenWidth: trailBoardBackground.changeBrushSizes(penWidths)
    }

    EraserWidget {
        id: eraserWidget
        objectName: "eraserWidget"
        visible: false
        x: toolbarsView.x - width - 8
        y: toolbarsView.y + 100
        z: 15
        onFocusChanged: if (!focus) visible = false
        // Clearing the whole page asks first (prompt "12"); the rest clears at once.
        onSigClearsCreeon: {
            if (types === 1)
                popupWidget.setPopupWidget("12");
            else
                trailBoardBackground.setClearCreeon(2, bottomToolbars.currentPage, bottomToolbars.totalPage);
        }
        onSigSendEraserInfor: {
            trailBoardBackground.setCursorShapeType(types);
            trailBoardBackground.setEraserSize(eraserWidget.eraserSize);
        }
    }

    LuCloudDiskMainView {
        id: diskMainView
        objectName: "diskMainView"
        anchors.centerIn: parent
        z: 16
        miniMgr: miniMgr
        isStartLesson: mainWindow.isStartLesson
        openCoursewareView: openCoursewareView
        // Closed on its own (not by another tool key): back to the mouse tool.
        onVisibleChanged: if (!visible && !mainWindow.keyInProgress) toolbarsView.setSelectPointer()
        onSigCurrentBeOpenedCoursewareUrl: trailBoardBackground.insertCourseWare(imgUrlList, fileId, h5Url, coursewareType)
        onSigCurrentBePlayedAudioUrl: mainWindow.playMedia("audio", audioUrl, fileId, fileName)
        onSigCurrentBePlayedVideoUrl: mainWindow.playMedia("video", videoUrl, fileId, fileName)
    }

    LuTipOpenCoursewareView {
        id: openCoursewareView
        objectName: "openCoursewareView"
        anchors.centerIn: parent
        z: 17
        onSigConfirm: {
            mainWindow.isStartLesson = true;
            showLessonView.visible = false;
            trailBoardBackground.setStartClassRoom();
            diskMainView.selecteCourseware(suffix, fileId);
        }
    }

    LuAudioPlayer {
        id: audioPlayer
        objectName: "audioPlayer"
        anchors.horizontalCenter: parent.horizontalCenter
        y: midHeightY + midHeight - height - 12
        z: 14
        onSigClose: trailBoardBackground.setVideoStream(vaType, controlType, times, address, fileId)
        onSigPlayerMedia: trailBoardBackground.setVideoStream(vaType, controlType, times, address, fileId)
    }

    LuVideoPlayer {
        id: mediaPlayer
        objectName: "mediaPlayer"
        x: midWidthX + (midWidth - width) / 2
        y: midHeightY + (midHeight - height) / 2
        z: 14
        fullWidths: mainWindow.width
        fullHeights: mainWindow.height
        onSigClose: trailBoardBackground.setVideoStream(vaType, controlType, times, address, fileId)
        onSigPlayerMedia: trailBoardBackground.setVideoStream(vaType, controlType, times, address, fileId)
    }

    PanDuWriteBoard {
        id: panDuWriteBoard
        onConnectWriteBoardStatus: if (codes === 3) mainWindow.showMessageTips("手写板已断开连接，请重新连接手写板")
        onWriteBoardClick: bottomToolbars.nextPage(true)
        onWriteBoardDoubleClick: bottomToolbars.previousPage(true)
    }

    LuQosApiMannager {
        id: qosApiMgr
        objectName: "qosApiMgr"
    }

    LuNetworkManagerAdapert {
        id: networkMgrAdapter
        onSigNetworkInfo: videoToolBackground.updateNetworkInfo(netType, delay, lossRate, cpuRate)
    }

    // Over the window while a page image is fetched; the page bar rests meanwhile.
    MouseArea {
        id: loadingAnimate
        objectName: "loadingAnimate"
        anchors.fill: parent
        z: 20
        visible: false
        hoverEnabled: true
        onVisibleChanged: bottomToolbars.disabledButton = !visible
        AnimatedImage {
            anchors.centerIn: parent
            width: 90
            height: 109
            fillMode: Image.PreserveAspectFit
            source: "qrc:/classroom/qml/doviRerazImage/waitmouse.gif"
            playing: loadingAnimate.visible
        }
        Connections {
            target: typeof getOffSetImage !== "undefined" ? getOffSetImage : null
            ignoreUnknownSignals: true
            function onSigDownLoadSuccess(loading) { loadingAnimate.visible = loading; }
        }
    }

    LoadInforMation {
        id: loadInfo
        onSigLoadingMp3: mainWindow.showMessageTips("正在加载音视频课件，请稍候...")
        onSigDowloadFail: mainWindow.showMessageTips("音视频课件加载失败，请重新选择")
    }

    LuToolboxView {
        id: toolboxView
        objectName: "toolboxView"
        x: rightWidthX - width - 10
        y: rightWidthY + 200
        onSigSelectedIndex: mainWindow.openTool(index)
    }

    TipDovirerazInfoView {
        id: tipdoviRerazView
        objectName: "tipdoviRerazView"
        anchors.centerIn: parent
        lessonName: curriculumData.curriculumName
        lessonTime: curriculumData.startToEndTime
        teacherName: curriculumData.getUserName("0")
        roomId: curriculumData.curriculumId
    }

    Rectangle {
        id: toopBracund
        objectName: "tipBar"
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        y: midHeightY + 20
        width: tipText.implicitWidth + 40
        height: 36
        radius: 18
        color: "#cc000000"
        Text {
            id: tipText
            anchors.centerIn: parent
            color: "#ffffff"
        }
        Timer {
            id: tipTimer
            onTriggered: toopBracund.visible = false
        }
    }

    BottomToolbars {
        id: bottomToolbars
        objectName: "bottomToolbars"
        anchors.horizontalCenter: parent.horizontalCenter
        y: midHeightY + midHeight + 4
        onSigGotoPage: trailBoard.doviRerazGoPage(type, pageNo, pageNumber)
        onSigCoursewareOperation: mainWindow.coursewareOperation(trailBoardBackground.coursewareType, operationType, operationIndex, 0)
        onSigTip: mainWindow.showMessageTips(message)
    }

    TipRosterView {
        id: rosterView
        objectName: "rosterView"
        anchors.centerIn: parent
        heightRate: mainWindow.height / 900
        onSigUpdateUserAuthorize: videoToolBackground.updateUserAuthorize(userId, up, trail, audio, video)
        onSigReward: trailBoardBackground.sendTrophy(userId)
    }

    TipFeedbackView {
        id: tipFeedview
        objectName: "tipFeedview"
        x: rightWidthX - width - 10
        y: rightWidthY + 40
        onSigFeedbackInfo: curriculumData.addFeedbackInfo(text)
    }

    CurriculumData {
        id: curriculumData
    }

    ExternalCallChanncel {
        id: externalCallChanncel
        onCreateRoomFail: popupWidget.setPopupWidget("createRoomFail")
    }

    LuMiniLessonManager {
        id: miniMgr
        onSigCoursewareTotalPage: mainWindow.h5CoursewarePageTotal = pageTotal
    }

    LuStartLessonView {
        id: showLessonView
        objectName: "showLessonView"
        x: midWidthX + 20
        y: midHeightY + 20
        lessonData: curriculumData
        // Shown only when the server asks for the start (prompt "5").
        visible: false
        isStartLesson: mainWindow.isStartLesson || mainWindow.classRunning
        onSigStartLesson: {
            qosApiMgr.clickClass(curriculumData.getCurrentIp());
            popupWidget.setPopupWidget(status ? "4" : "5");
        }
    }

    LuTimerView {
        id: timerView
        objectName: "timerView"
        anchors.centerIn: parent
        onSigStartAddTimer: {
            qosApiMgr.clickTimer(curriculumData.getCurrentIp());
            trailBoard.sendTimerMsg(1, 1, seconds);
        }
        onSigStopAddTimer: trailBoard.sendTimerMsg(1, 2, seconds)
        onSigResetAddTimer: trailBoard.sendTimerMsg(1, 3, 0)
        onSigStartCountDownTimer: {
            qosApiMgr.clickCountdown(curriculumData.getCurrentIp());
            trailBoard.sendTimerMsg(2, 1, seconds);
        }
        onSigStopCountDownTimer: trailBoard.sendTimerMsg(2, 2, seconds)
        onSigResetCountDownTimer: trailBoard.sendTimerMsg(2, 3, 0)
        onSigCloseTimerView: trailBoard.sendTimerMsg(type, 4, seconds)
    }

    LuRandomSelectionView {
        id: randomSelectionView
        objectName: "randomSelectionView"
        anchors.centerIn: parent
        onStartRandom: {
            qosApiMgr.clickSelection(curriculumData.getCurrentIp());
            trailBoard.sendRandomSelectMsg(userId, 1, getUserNameById(userId));
        }
        onCloseRandomView: trailBoard.sendRandomSelectMsg("", 3, "")
    }

    LuResponderView {
        id: responderView
        objectName: "responderView"
        anchors.centerIn: parent
        onSigStartResponder: {
            qosApiMgr.clickResponder(curriculumData.getCurrentIp());
            trailBoard.sendResponderMsg(runTimes, 1);
        }
        onSigCloseResponderView: trailBoard.sendResponderMsg(0, 4)
    }

    PopupWidget {
        id: popupWidget
        objectName: "popupWidget"
        anchors.fill: parent
        onSigCloseAllWidget: mainWindow.closeAll()
        onStartLesson: {
            mainWindow.isStartLesson = true;
            trailBoard.startClassBegin();
        }
        onSigFinishClass: {
            mainWindow.isLessonAssess = true;
            trailBoard.finishClassRoom();
        }
        onSigExitProject: {
            mainWindow.stopMedia();
            trailBoard.temporaryExitWidget();
        }
        onSigClearScreen: trailBoardBackground.setClearCreeon(1, bottomToolbars.currentPage, bottomToolbars.totalPage)
        // The confirmed delete is the page bar's.
        onSigTipCourseWare: bottomToolbars.removePage()
    }

    // Last: its signals may come as soon as it exists (the message side
    // starts with it), and they reach the objects above.
    TrailBoard {
        id: trailBoard
        objectName: "trailBoard"
        onSigGetbackAisles: externalCallChanncel.changeChanncel()
        onSigGetCoursewareFaill: mainWindow.showMessageTips("讲义暂未生成,请您稍后再选择该讲义!")
        onSigChangeCurrentPage: bottomToolbars.currentPage = currentPage + 1
        onSigChangeTotalPage: bottomToolbars.totalPage = totalPage
        onSigStartResponder: {
            randomSelectionView.resetRandomModel(curriculumData.getRosterInfo());
            responderView.setSuccessUser(curriculumData.getUserName(responderData.userId));
        }
        onSigUserAuth: {
            videoToolBackground.sysnUserAuthorize(userId, up, trail, audio, video);
            rosterView.updateLocalUserAuth(userId, up, trail, audio, video);
        }
        onSigJoinClassroom: {
            videoToolBackground.addUserInfo(userId);
            if (randomSelectionView.visible)
                randomSelectionView.resetRandomModel(curriculumData.getRosterInfo());
        }
        onSigIsOnline: if (randomSelectionView.visible) randomSelectionView.resetRandomModel(curriculumData.getRosterInfo())
        onSigVideoAudioUrl: mainWindow.playLessonMedia(flag, time, dockId)
        onSigSynCoursewareInfo: if (coursewareLoader.item) coursewareLoader.item.coursewareSyn(jsonObj)
        onSigClearScreen: {
            videoToolBackground.resetStatus();
            rosterView.resetStatus();
        }
    }

    // The tool column's keys; every key first hides the panels and ends the pointer.
    function handleFunctionKey(key) {
        keyInProgress = true;
        rosterView.visible = false;
        tipFeedview.visible = false;
        toolboxView.visible = false;
        brushWidget.visible = false;
        eraserWidget.visible = false;
        if (key !== 0)
            diskMainView.visible = false;
        if (pointerIsClick)
            qosApiMgr.clickPointer(curriculumData.getCurrentIp(), false);
        pointerIsClick = false;
        if (key === 0) {
            trailBoardBackground.setCursorShapeType(0);
            trailBoardBackground.disableTrailboard();
        } else if (key === 1) {
            trailBoardBackground.enableTrailboard();
            trailBoardBackground.setPenColors(penColors[brushWidget.penColor] || penColors[0]);
            trailBoardBackground.changeBrushSizes(brushWidget.brushWidth);
            brushWidget.visible = true;
            brushWidget.focus = true;
        } else if (key === 4) {
            trailBoardBackground.enableTrailboard();
            trailBoardBackground.setEraserSize(eraserWidget.eraserSize);
            trailBoardBackground.setCursorShapeType(2);
            eraserWidget.visible = true;
            eraserWidget.focus = true;
        } else if (key === 5) {
            trailBoardBackground.enableTrailboard();
            pointerIsClick = true;
            trailBoardBackground.setCursorShapeType(4);
            qosApiMgr.clickPointer(curriculumData.getCurrentIp(), true);
        } else if (key === 6) {
            diskMainView.show();
        } else if (key === 7) {
            toolboxView.visible = true;
        } else if (key === 9) {
            toolbarsView.folded = true;
        } else if (key === 8) {
            rosterView.addRosterData(curriculumData.getRosterInfo());
            rosterView.visible = true;
        } else if (key === 10) {
            tipFeedview.visible = true;
        }
        keyInProgress = false;
    }

    // The tool box: 0 timer, 1 random pick, 2 responder; the others close first.
    function openTool(index) {
        var tools = [timerView, randomSelectionView, responderView];
        for (var i = 0; i < tools.length; ++i) {
            if (i !== index)
                tools[i].visible = false;
        }
        if (index === 1)
            randomSelectionView.resetRandomModel(curriculumData.getRosterInfo());
        tools[index].visible = true;
    }

    // A cloud-disk media file: fetched first, then played from the local copy;
    // no local copy, nothing to play.
    function playMedia(kind, url, fileId, fileName, startPosition) {
        var path = loadInfo.downLoadMedia(url);
        if (path === "")
            return false;
        playingFile = "file:///" + path;
        var at = startPosition || 0;
        if (kind === "video") {
            audioPlayer.visible && audioPlayer.closePlayer();
            mediaPlayer.luVideoPlayerManagerPlayFielByFileUrl(playingFile, fileName, at, url, fileId);
        } else {
            mediaPlayer.visible && mediaPlayer.closePlayer();
            audioPlayer.luAudioPlayerManagerPlayFileByUrl(playingFile, fileName, at, url, fileId);
        }
        return true;
    }

    // The server replays a lesson's media (flag 0 or 1): the cloud disk names
    // the file, its suffix the player.
    function playLessonMedia(flag, time, dockId) {
        if (flag !== 0 && flag !== 1)
            return false;
        var info = miniMgr.getCloudDiskFileInfo(dockId);
        var data = info && info.data ? info.data : {};
        var suffix = String(data.suffix || "").toLowerCase();
        var kind = /mp4|avi|wmv|rmvb/.test(suffix) ? "video" : /mp3|wma|wav/.test(suffix) ? "audio" : "";
        if (kind === "" || !data.path)
            return false;
        return playMedia(kind, data.path, dockId, data.name || "", time);
    }

    // Stops what plays, for the exit.
    function stopMedia() {
        if (audioPlayer.visible)
            audioPlayer.closePlayer();
        if (mediaPlayer.visible)
            mediaPlayer.closePlayer();
    }

    function showH5Page(url) {
        coursewareLoader.active = true;
        var view = coursewareLoader.item;
        if (!view)
            return;
        view.setCoursewareSource("", 3, url, midWidth, midHeight, curriculumData.getCurrentToken());
        view.setCoursewareVisible(3, true);
    }

    function coursewareOperation(type, operationType, operationIndex, step) {
        if (coursewareLoader.item)
            coursewareLoader.item.coursewareOperation(type, operationType, operationIndex, step);
    }

    function showMessageTips(message) {
        tipText.text = message;
        tipTimer.interval = message.length > 30 ? longTipMs : shortTipMs;
        toopBracund.visible = true;
        tipTimer.restart();
    }

    function handlePrompt(code) {
        if (code === "changedWay") {
            externalCallChanncel.changeChanncel();
        } else if (code === "4" || code === "5") {
            classRunning = code === "4";
            showLessonView.visible = code === "5";
            popupWidget.setPopupWidget(code);
        } else if (code === "autoConnectionNetwork" || code === "showAutoChangeIpview"
                   || code === "autoChangeIpSuccess" || code === "autoChangeIpFail"
                   || code === "0" || code === "1" || code === "88") {
            popupWidget.setPopupWidget(code);
        } else if (code === "2") {
            isSynLesson = true;
            popupWidget.setPopupWidget(code);
        }
    }

    function closeAll() {
        trailBoard.disconnectSocket(false);
        externalCallChanncel.closeAlllWidget();
    }

    onClosing: closeAll()
    Component.onCompleted: {
        networkMgrAdapter.setNetIp(curriculumData.getCurrentIp());
        showLessonView.updateStartLessonTime();
    }
}
