import QtQuick 2.12

// The board host: the page image behind the whiteboard, the scroll bar of
// long pages, and the board's page signals turned into what the window
// shows. The board object and the whiteboard item are handed in, so the
// window keeps one of each (and tests hand in small fakes).
Item {
    id: background

    property var trailBoard: null
    property var whiteBoard: null
    // The page-image service of the program ("getOffSetImage"), when there is one.
    property var pageImages: null
    // The quality-of-service events and the classroom server they name (a function), when there are.
    property var qosApi: null
    property var currentIpOf: null
    // How long the trophy shows for a reward.
    property int trophyMs: 3000
    readonly property bool trophyShown: trophy.visible

    property double currentOffsetY: 0
    property double currentImageHeight: 0
    property string bgImgUrl: ""
    property bool isClipImage: false
    property bool isUploadImage: false
    property bool isLongImage: false
    property double loadImgWidth: 0
    property double loadImgHeight: 0
    // 3: an H5 courseware, shown by the courseware view instead of an image.
    property int coursewareType: 0
    property string h5Url: ""
    readonly property double boardHeight: height
    readonly property alias scrollBarVisible: scrollBar.visible
    readonly property alias knobY: knob.y
    readonly property alias knobHeight: knob.height
    readonly property alias trackHeight: track.height
    readonly property alias shownSource: bgImage.source

    signal sigPromptInterfaceHandl(string inforces)
    signal sigUserName(string userName, string userId)
    signal sigGetCoursewareFaills()
    signal sigInterNetworks(int networkStatus)
    signal sigTip(string message)
    // The courseware view's operations (3 delete, 4 go to).
    signal sigCoursewareOperation(int coursewareType, int operationType, int operationIndex, int step)
    signal sigH5Url(string url)
    // The class started ("opencarm"): the strip opens the channel and starts its clock.
    signal sigStartClassTimer()
    // A reward was sent for a student (the roster and the strip count it).
    signal sigRewarded(string userId)

    Image {
        id: bgImage
        objectName: "bgImage"
        anchors.left: parent.left
        anchors.top: parent.top
        width: parent.width
        height: background.isUploadImage || background.loadImgHeight <= 0
                ? parent.height : parent.width * background.loadImgHeight / Math.max(background.loadImgWidth, 1)
        fillMode: background.isUploadImage ? Image.PreserveAspectFit : Image.Stretch
        cache: false
        asynchronous: true
        visible: source != ""
    }

    Item {
        id: scrollBar
        objectName: "scrollBar"
        visible: false
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 10
        z: 2

        Rectangle {
            id: track
            anchors.fill: parent
            color: "#22000000"
            radius: 5
        }
        Rectangle {
            id: knob
            objectName: "scrollKnob"
            width: parent.width
            radius: 5
            color: "#88000000"
            height: {
                var ratio = background.currentImageHeight / Math.max(background.boardHeight, 1);
                return ratio > 1 ? track.height / ratio : track.height * ratio;
            }
            MouseArea {
                anchors.fill: parent
                drag.target: knob
                drag.axis: Drag.YAxis
                drag.minimumY: 0
                drag.maximumY: Math.max(track.height - knob.height, 0)
                onReleased: background.knobReleased()
            }
        }
    }

    function longByQuestion(questionId) {
        return !(questionId === "" || questionId === "-1" || questionId === "-2");
    }

    function updateScrollBar() {
        scrollBar.visible = coursewareType !== 3 && currentImageHeight > boardHeight;
    }

    // The knob moved by hand: the page scrolls to where it was let go.
    function knobReleased() {
        currentOffsetY = 0;
        var offset = knob.y / Math.max(track.height, 1) * currentImageHeight / Math.max(boardHeight, 1);
        scrollImage(offset);
        if (whiteBoard)
            whiteBoard.getOffSetImage(0, offset, 1.0);
    }

    function moveKnobTo(offsetY) {
        knob.y = track.height * offsetY * boardHeight / currentImageHeight;
    }

    function showUrl(urls, width, height, isLongImg, questionId) {
        // Kept as given: turning "https" into "http" breaks hosts that serve https only.
        bgImgUrl = urls;
        isLongImage = longByQuestion(questionId);
        if (coursewareType === 3) {
            sigH5Url(urls);
            scrollBar.visible = false;
            if (whiteBoard)
                whiteBoard.getOffSetImage(0, 0, 1.0);
            return;
        }
        if (urls === "") {
            isClipImage = false;
            isUploadImage = false;
            bgImage.source = "";
            scrollBar.visible = false;
            if (whiteBoard)
                whiteBoard.setCurrentImgUrl("");
            return;
        }
        loadImgWidth = width;
        loadImgHeight = height;
        if (width < 1 && height < 1) {
            // A screenshot page.
            isClipImage = false;
            isUploadImage = false;
            scrollBar.visible = false;
            bgImage.source = urls;
        } else if (width === 1 && height === 1) {
            // An uploaded picture: the provider cuts its slice.
            isClipImage = true;
            isUploadImage = true;
            if (trailBoard)
                trailBoard.getOffsetImage(urls, currentOffsetY);
        } else if (isLongImage) {
            isClipImage = true;
            isUploadImage = false;
            if (trailBoard)
                trailBoard.getOffsetImage(urls, currentOffsetY);
        } else {
            isClipImage = false;
            isUploadImage = false;
            scrollBar.visible = false;
            bgImage.source = urls;
        }
    }

    function reShowOffsetImage() {
        if (coursewareType === 3 || !isClipImage)
            return;
        bgImage.source = "image://offsetImage/" + Math.random();
        updateScrollBar();
    }

    Connections {
        target: background.trailBoard
        ignoreUnknownSignals: true
        function onSigSendUrl(urls, width, height, isLongImg, questionId) {
            background.showUrl(urls, width, height, isLongImg, questionId);
        }
        function onSigCurrentImageHeight(height) {
            // The whiteboard's offset call may report the height again: only a new height moves it.
            var changed = height !== background.currentImageHeight;
            background.currentImageHeight = height;
            background.updateScrollBar();
            background.trailBoard.setCurrentImageHeight(height);
            if (changed && background.whiteBoard)
                background.whiteBoard.getOffSetImage(0, background.currentOffsetY, 1.0);
        }
        function onSigOffsetY(offsetY) {
            background.currentOffsetY = offsetY;
            if (background.currentImageHeight !== 0) {
                background.moveKnobTo(offsetY);
                background.updateScrollBar();
            }
        }
        function onSigSynCoursewareType(docType, url) {
            background.coursewareType = docType;
            if (docType === 3 && url !== "") {
                background.h5Url = url;
                background.sigH5Url(url);
            }
        }
        function onSigSynCoursewareStep(pageId, step) {
            background.sigCoursewareOperation(background.coursewareType, 4, parseInt(pageId), step);
        }
        function onSigClearScreen() {
            background.coursewareType = 0;
            if (background.whiteBoard)
                background.whiteBoard.clearScreen();
            background.sigTip("开始上课,课前操作将被清除!");
        }
        function onSigIsCourseWare(isCourseware) {
            if (isCourseware)
                background.sigTip("课件不能删除!");
            else
                background.sigCoursewareOperation(background.coursewareType, 3, 1, 0);
        }
        function onSigSendUserId(userId) {
            background.sigUserName(curriculumName(userId), userId);
        }
        function onSigGetCoursewareFaill() { background.sigGetCoursewareFaills(); }
        function onSigInterNetChange(netStatus) { background.sigInterNetworks(netStatus); }
        function onSigAutoConnectionNetwork() { background.sigPromptInterfaceHandl("autoConnectionNetwork"); }
        function onAutoChangeIpResult(text) { background.sigPromptInterfaceHandl(text); }
        // "3" and "lodingCourseFail" stay here.
        function onSigPromptInterface(code) {
            if (code === "opencarm")
                background.sigStartClassTimer();
            else if (["0", "1", "2", "4", "5", "62", "88"].indexOf(code) >= 0)
                background.sigPromptInterfaceHandl(code);
        }
    }

    AnimatedImage {
        id: trophy
        objectName: "trophy"
        z: 12
        width: Math.min(parent.width, parent.height) * 0.25
        height: width
        anchors.centerIn: parent
        // Read when first played, not with the window.
        source: visible || status !== Image.Null ? "qrc:/classroom/qml/doviRerazImage/xb_timg.gif" : ""
        visible: false
        playing: visible
        Timer {
            id: trophyTimer
            interval: background.trophyMs
            onTriggered: trophy.visible = false
        }
    }

    Connections {
        target: background.pageImages
        ignoreUnknownSignals: true
        function onReShowOffsetImage(width, height) {
            // An empty slice (a failed download) leaves the page as it is.
            if (width > 0 && height > 0)
                background.reShowOffsetImage();
        }
    }

    // A name for a user id; the window sets the look-up.
    property var userNameOf: null
    function curriculumName(userId) {
        return userNameOf ? userNameOf(userId) : "";
    }

    // ---- what the window and the other views call -------------------------
    function setStartClassRoom() { trailBoard.startClassBegin(); }
    function setExitProject() { trailBoard.temporaryExitWidget(); }
    function gotoPage(type, pageNo, pageNumber) { trailBoard.doviRerazGoPage(type, pageNo, pageNumber); }
    function disconnectSockets() { trailBoard.disconnectSocket(false); }
    function setVideoStream(types, status, times, address, fileId) {
        var dot = address.lastIndexOf(".");
        var suffix = dot >= 0 ? address.substring(dot + 1) : "";
        trailBoard.setVideoStream(types, status, times, address, fileId, suffix);
    }
    function teaFinishClassroom() { trailBoard.finishClassRoom(); }
    function currentIp() { return currentIpOf ? currentIpOf() : ""; }
    function setUserAuth(userId, up, trail, audio, video) {
        trailBoard.setUserAuth(userId, up, trail, audio, video);
        if (Number(trail) === 1 && qosApi)
            qosApi.clickAuthorization(userId, currentIp());
    }
    function sendTrophy(userId) {
        trophy.visible = true;
        trophyTimer.restart();
        trailBoard.sendReward(userId, curriculumName(userId));
        if (qosApi)
            qosApi.clickReward(userId, currentIp());
        sigRewarded(userId);
    }
    function setLessonShow(message) { trailBoard.setCourseware(message); }
    function scrollImage(scrollY) { trailBoard.updataScrollMap(scrollY); }
    function updateAllMute(muteStatus) { trailBoard.allMute(muteStatus); }
    function insertCourseWare(imgUrlList, fileId, h5Url, coursewareType) {
        trailBoard.insertCourseWare(imgUrlList, fileId, h5Url, coursewareType);
    }
    function agreeEndLesson(types) { trailBoard.agreeEndLesson(types); }
    function sendRandomSelectMsg(userId, type, userName) { trailBoard.sendRandomSelectMsg(userId, type, userName); }
    function sendResponderMsg(runTimes, types) { trailBoard.sendResponderMsg(runTimes, types); }
    function sendTimerMsg(timerType, flag, timesec) { trailBoard.sendTimerMsg(timerType, flag, timesec); }
    function setPenColors(color) { if (whiteBoard) whiteBoard.setPenColor(color); }
    function changeBrushSizes(size) { if (whiteBoard) whiteBoard.changeBrushSize(size); }
    function setCursorShapeType(types) { if (whiteBoard) whiteBoard.setCursorShapeTypes(types); }
    function setEraserSize(size) { if (whiteBoard) whiteBoard.setEraserSize(size); }
    function setClearCreeon(type, pageNo, total) { if (whiteBoard) whiteBoard.clearScreen(type, pageNo, total); }
    function disableTrailboard() { if (whiteBoard) whiteBoard.enabled = false; }
    function enableTrailboard() { if (whiteBoard) whiteBoard.enabled = true; }
}
