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

// The teacher's window, laid out as the student's classroom: the video strip
// along the top, the board below it in the middle, the tool column at the
// right edge, the prompt layer over everything.
Window {
    id: mainWindow
    visible: true
    x: 0
    y: 0
    width: fullWidths
    height: fullHeights + 1
    flags: Qt.FramelessWindowHint | Qt.Window
    color: "#eef1f5"
    title: "老师端教室"

    property real widthRate: fullWidths * 0.8 / 966.0
    property real heightRate: widthRate / 1.5337
    readonly property real designWidthRate: fullWidths / 1440
    readonly property real designHeightRate: fullHeights / 900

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

    Image {
        anchors.fill: parent
        fillMode: Image.Tile
        source: "qrc:/classroom/qml/doviRerazImage/backgrundImg.png"
    }

    Rectangle {
        id: boardArea
        objectName: "board"
        x: (mainWindow.width - width) / 2
        y: mainWindow.height - height - 5 * mainWindow.heightRate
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

    // Along the top, above the board.
    VideoToolBackground {
        id: videoToolBackground
        objectName: "videoToolBackground"
        x: 0
        y: 0
        width: mainWindow.width
        height: Math.max(0, boardArea.y - 5 * mainWindow.heightRate)
        fullWidths: mainWindow.designWidthRate * 1440
        fullHeights: mainWindow.designHeightRate * 900
        heightRate: mainWindow.heightRate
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

    // At the right edge, level with the board's middle; folding slides it out in 500 ms.
    LuDoviRerazToolbarsView {
        id: toolbarsView
        objectName: "toolbarsView"
        property bool folded: false
        readonly property real restX: mainWindow.width - width - 8 * mainWindow.designWidthRate
        x: folded ? mainWindow.width : restX
        y: boardArea.y + (boardArea.height - height) / 2
        z: 5
        widthRate: mainWindow.widthRate
        heightRate: mainWindow.heightRate
        Behavior on x { NumberAnimation { duration: 500 } }
        onSigSendFunctionKey: mainWindow.handleFunctionKey(keys)
    }

    // Shown while the column is folded: a click slides it back.
    Image {
        id: expandView
        objectName: "expandView"
        visible: toolbarsView.folded && toolbarsView.x >= mainWindow.width
        x: mainWindow.width - width
        y: toolbarsView.y + (toolbarsView.height - height) / 2
        z: 5
        width: 24 * mainWindow.heightRate
        height: 64 * mainWindow.heightRate
        source: visible || status !== Image.Null ? "qrc:/classroom/qml/images/toolbar_expand.png" : ""
        MouseArea {
            id: expandArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: toolbarsView.folded = false
        }
        Rectangle {
            visible: expandArea.containsMouse
            anchors.right: parent.left
            anchors.rightMargin: 6 * mainWindow.heightRate
            anchors.verticalCenter: parent.verticalCenter
            width: expandTip.implicitWidth + 16 * mainWindow.heightRate
            height: 26 * mainWindow.heightRate
            radius: 4 * mainWindow.heightRate
            color: "#3c3c3e"
            Text {
                id: expandTip
                anchors.centerIn: parent
                text: "展开"
                color: "#ffffff"
                font.pixelSize: 13 * mainWindow.heightRate
            }
        }
    }

    // The panels open beside their buttons (pen second, eraser third).
    BrushWidget {
        id: brushWidget
        objectName: "brushWidget"
        visible: false
        x: toolbarsView.x - width - 8 * mainWindow.heightRate
        y: toolbarsView.y + 52 * mainWindow.heightRate
        z: 15
        onFocusChanged: if (!focus) visible = false
        onSendPenColor: trailBoardBackground.setPenColors(mainWindow.penColors[penColors] || mainWindow.penColors[0])
        onSendPenWidth: trailBoardBackground.changeBrushSizes(penWidths)
    }

    EraserWidget {
        id: eraserWidget
        objectName: "eraserWidget"
        visible: false
        x: toolbarsView.x - width - 8 * mainWindow.heightRate
        y: toolbarsView.y + 52 * 2 * mainWindow.heightRate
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
        anchors.centerIn: boardArea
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
        anchors.centerIn: boardArea
        madeOnShow: true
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
        anchors.horizontalCenter: boardArea.horizontalCenter
        y: bottomToolbars.y - height - 12 * mainWindow.heightRate
        z: 14
        onSigClose: trailBoardBackground.setVideoStream(vaType, controlType, times, address, fileId)
        onSigPlayerMedia: trailBoardBackground.setVideoStream(vaType, controlType, times, address, fileId)
    }

    LuVideoPlayer {
        id: mediaPlayer
        objectName: "mediaPlayer"
        anchors.centerIn: boardArea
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
            // Read when first shown, not with the window.
            source: loadingAnimate.visible || status !== Image.Null ? "qrc:/classroom/qml/doviRerazImage/waitmouse.gif" : ""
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

    // Beside its button (the sixth).
    LuToolboxView {
        id: toolboxView
        objectName: "toolboxView"
        x: toolbarsView.x - width - 8 * mainWindow.heightRate
        y: toolbarsView.y + 52 * 5 * mainWindow.heightRate + (52 * mainWindow.heightRate - height) / 2
        z: 15
        onSigSelectedIndex: mainWindow.openTool(index)
    }

    TipDovirerazInfoView {
        id: tipdoviRerazView
        objectName: "tipdoviRerazView"
        anchors.centerIn: boardArea
        lessonName: curriculumData.curriculumName
        lessonTime: curriculumData.startToEndTime
        teacherName: curriculumData.getUserName("0")
        roomId: curriculumData.curriculumId
    }

    Rectangle {
        id: toopBracund
        objectName: "tipBar"
        visible: false
        anchors.horizontalCenter: boardArea.horizontalCenter
        y: boardArea.y + 20 * mainWindow.heightRate
        z: 18
        width: tipText.implicitWidth + 40 * mainWindow.heightRate
        height: 36 * mainWindow.heightRate
        radius: height / 2
        color: "#cc000000"
        Text {
            id: tipText
            anchors.centerIn: parent
            color: "#ffffff"
            font.pixelSize: 14 * mainWindow.heightRate
        }
        Timer {
            id: tipTimer
            onTriggered: toopBracund.visible = false
        }
    }

    BottomToolbars {
        id: bottomToolbars
        objectName: "bottomToolbars"
        anchors.horizontalCenter: boardArea.horizontalCenter
        y: boardArea.y + boardArea.height - height - 10 * mainWindow.heightRate
        z: 6
        onSigRemovePageAsked: popupWidget.setPopupWidget("removerPage")
        onSigGotoPage: trailBoard.doviRerazGoPage(type, pageNo, pageNumber)
        onSigCoursewareOperation: mainWindow.coursewareOperation(trailBoardBackground.coursewareType, operationType, operationIndex, 0)
        onSigTip: mainWindow.showMessageTips(message)
    }

    TipRosterView {
        id: rosterView
        objectName: "rosterView"
        anchors.centerIn: boardArea
        heightRate: mainWindow.height / 900
        onSigUpdateUserAuthorize: videoToolBackground.updateUserAuthorize(userId, up, trail, audio, video)
        onSigReward: trailBoardBackground.sendTrophy(userId)
    }

    // Beside the column, no lower than the board.
    TipFeedbackView {
        id: tipFeedview
        objectName: "tipFeedview"
        x: toolbarsView.x - width - 8 * mainWindow.heightRate
        y: Math.min(toolbarsView.y + 52 * 7 * mainWindow.heightRate, boardArea.y + boardArea.height - height)
        z: 15
        unit: mainWindow.heightRate
        madeOnShow: true
        onSigFeedbackInfo: curriculumData.addFeedbackInfo(feedbackTest)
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
        x: boardArea.x + 20 * mainWindow.heightRate
        y: boardArea.y + 20 * mainWindow.heightRate
        z: 6
        unit: mainWindow.heightRate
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
        // Placed, not anchored: its top band drags it.
        x: boardArea.x + (boardArea.width - width) / 2
        y: boardArea.y + (boardArea.height - height) / 2
        widthRate: mainWindow.widthRate
        onSigStartAddTimer: {
            qosApiMgr.clickTimer(curriculumData.getCurrentIp());
            trailBoard.sendTimerMsg(1, 1, currentTime);
        }
        onSigStopAddTimer: trailBoard.sendTimerMsg(1, 2, currentTime)
        onSigResetAddTimer: trailBoard.sendTimerMsg(1, 3, 0)
        onSigStartCountDownTimer: {
            qosApiMgr.clickCountdown(curriculumData.getCurrentIp());
            trailBoard.sendTimerMsg(2, 1, currentTime);
        }
        onSigStopCountDownTimer: trailBoard.sendTimerMsg(2, 2, currentTime)
        onSigResetCountDownTimer: trailBoard.sendTimerMsg(2, 3, 0)
        onSigCloseTimerView: trailBoard.sendTimerMsg(currentViewType, 4, currentTime)
    }

    LuRandomSelectionView {
        id: randomSelectionView
        objectName: "randomSelectionView"
        anchors.centerIn: boardArea
        widthRate: mainWindow.widthRate
        madeOnShow: true
        onStartRandom: {
            qosApiMgr.clickSelection(curriculumData.getCurrentIp());
            trailBoard.sendRandomSelectMsg(userId, 1, getUserNameById(userId));
        }
        onCloseRandomView: trailBoard.sendRandomSelectMsg("", 3, "")
    }

    LuResponderView {
        id: responderView
        objectName: "responderView"
        anchors.centerIn: boardArea
        widthRate: mainWindow.widthRate
        madeOnShow: true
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
        tipsMadeOnShow: true
        onSigCloseAllWidget: mainWindow.closeAll()
        onStartLesson: {
            mainWindow.isStartLesson = true;
            showLessonView.visible = false;
            trailBoard.startClassBegin();
        }
        onSigShowStartReminder: showLessonView.visible = true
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
        onSigIsOnline: {
            videoToolBackground.showOnline(uid, onlineStatus);
            rosterView.updateOnline(uid, onlineStatus);
            if (randomSelectionView.visible)
                randomSelectionView.resetRandomModel(curriculumData.getRosterInfo());
        }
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
