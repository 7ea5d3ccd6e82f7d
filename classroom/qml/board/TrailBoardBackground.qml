import QtQuick 2.7
import QtQuick.Dialogs 1.2
import TrailBoard 1.0
import WhiteBoard 1.0
import MxResLoader 1.0
import ScreenshotSaveImage 1.0
import LoadInforMation 1.0

// The lesson board: courseware page, classroom board item, stroke board and
// the layers above them. Relies on the classroom window's names (fullWidths,
// fullHeights, coursewareType, currentCourwareType, curriculumData,
// cloudTipView, videoToolBackground, rosterView, the class tools, the players,
// the cloud-class views, bottomToolbars, hideNewCursorView, getOffSetImage).
Item {
    id: boardView

    property double widthRates: fullWidths / 1440
    property double heightRates: fullHeights / 900
    property double ratesRates: Math.min(widthRates, heightRates)
    property double imageWRate: 1.0
    property double imageHRate: 1.0
    property string bgImgUrl: ""
    property bool isMaxWidget: false
    property var itemPolygonPanelFrame: null
    property int itemPolygonPanelFrameData: 0
    property bool isHandl: true
    property string studentType: curriculumData.getCurrentUserType()
    property string cameraStatus: "1"
    property string microphoneStatus: "1"
    property bool hasShowCutSCreen: false
    property double currentBeShowedIamgeHeight: 960.0
    property double currentOffsetY: 0.0
    // The courseware view component; tests put a stand-in here.
    property url coursewareViewSource: "../courseware/CourseWareControlView.qml"
    readonly property alias trailBoard: trailBoard
    readonly property alias whiteBoard: whiteBoard
    readonly property alias coursewareView: coursewareLoader
    readonly property alias tipBarText: tipBarText
    readonly property alias tipBar: tipBar
    readonly property alias noNetworkCover: noNetworkCover
    readonly property alias uploadWaitCover: uploadWaitCover
    readonly property alias shapePanelBackground: shapePanelBackground

    signal sigShowNewCoursewares(var coursewareData)
    signal sigShowNewCoursewareItems(var coursewareItemData)
    signal sigStarAnswerQuestions(var questionData)
    signal sigStopAnswerQuestions(var questionData)
    signal sigOpenAnswerParsings(var questionData)
    signal sigCloseAnswerParsings(var questionData)
    signal sigOpenCorrects(var questionData, var isVisible)
    signal sigCloseCorrects(var questionData)
    signal sigCorrects(var questionData)
    signal sigAutoPictures(var questionData)
    signal sigGetLessonListFails()
    signal sigGetUnsatisfactoryOptionsT(var optionsData)
    signal sigInterNetworks(var netStatus)
    signal sigChangeCurrentPages(int currentPage)
    signal sigChangeTotalPages(int totalPage)
    signal sigStartClassTimeDatas(string times)
    signal sigPromptInterfaceHandl(string inforces)
    signal sendExitRoomName(string types, string cname)
    signal sigVideoAudioUrls(string avType, string startTime, string controlType, string avUrl)
    signal sigSendCoursewareErrorToServer(string errorText)

    onWidthChanged: trailBoard.width = width
    onHeightChanged: trailBoard.height = height

    // ---- functions offered to the classroom window ----

    function setSigSendIpLostDelays(infor) { trailBoard.setSigSendIpLostDelay(infor); }
    function setSelectWidgetType(types) { trailBoard.selectWidgetType(types); }
    function disconnectSockets() { trailBoard.disconnectSocket(); }
    function setEndLesson() { trailBoard.setSendEndLessonRequest(); }
    function setOperationVideoOrAudio(userId, videos, audios) { trailBoard.setOperationVideoOrAudio(userId, videos, audios); }
    function getNetworkStatus() { return trailBoard.getNetworkStatus(); }
    function jumpToPage(pages) { trailBoard.goPage(pages); }
    function sendEvaluateContent(content, attitude, homework, contentText) {
        trailBoard.setSendTopicContent(content, attitude, homework, contentText);
    }
    function saveStuEvaluationContents(flag, optionId, otherReason) {
        trailBoard.setSaveStuEvaluationContents(flag, optionId, otherReason);
    }
    function setChangeOldIpToNews() { trailBoard.setChangeOldIpToNew(); }
    function sendAnsweerToTeacher(questionData) { trailBoard.sendStudentAnswerToTeacher(questionData); }
    function sendOpenAnswerParse(planId, columnId, questionId, childQuestionId, isOpen) {
        trailBoard.sendOpenAnswerParse(planId, columnId, questionId, childQuestionId, isOpen);
    }
    function sendOpenCorrect(planId, columnId, questionId, childQuestionId, isOpen) {
        trailBoard.sendOpenCorrect(planId, columnId, questionId, childQuestionId, isOpen);
    }
    function selectedMenuCommand(pageIndex, planId, cloumnId) { trailBoard.selectedMenuCommand(pageIndex, planId, cloumnId); }
    function scrollImage(scrollY) { trailBoard.updataScrollMap(scrollY); }
    function createRoomFail() { trailBoard.creatRoomFail(); }
    function sendResponderMsg(types, userName) { trailBoard.sendResponderMsg(types, userName); }

    function setApplyPage() {
        tipBar.visible = false;
        showTip("向老师发送翻页请求!");
        trailBoard.setApplyPage();
    }

    function setPenColors(pencolors) { whiteBoard.setPenColor(pencolors); }
    function changeBrushSizes(widths) { whiteBoard.changeBrushSize(widths); }
    function setCursorShapeType(types) { whiteBoard.setCursorShapeTypes(types); }
    function setEraserSize(sizes) { whiteBoard.setEraserSize(sizes); }

    function setClearCreeon(types, pageNo, totalNum) {
        console.log("===setClearCreeon=====", types, pageNo, totalNum);
        whiteBoard.clearScreen(types, pageNo, totalNum);
    }

    function setUpLoadPicture() {
        pictureDialogLoader.active = true;
        pictureDialogLoader.item.open();
    }

    function setScreenShotPicture() {
        if (hasShowCutSCreen)
            return;
        screenshotSaveImage.grabImage(boardView);
        hasShowCutSCreen = true;
    }

    function setStayInclassroom() {
        sigPromptInterfaceHandl("22");
        isHandl = false;
    }

    // One shape panel at a time: 1 ellipse; 2, 3, 4 polygon of that many vertices.
    function setDrawPolygon(polygons) {
        if (itemPolygonPanelFrame !== null)
            return;
        var ellipse = polygons === 1;
        var text = ellipse ? mxResLoader.ellipsePanelFrame : mxResLoader.polygonPanelFrame;
        var url = Qt.resolvedUrl(ellipse ? "../EllipsePanelWidget.qml" : "../PolygonPanelWidget.qml");
        var panel = null;
        try {
            panel = Qt.createQmlObject(text, shapePanelBackground, url);
        } catch (e) {
            console.warn("TrailBoardBackground::setDrawPolygon cannot create the shape panel:", e.message);
            return;
        }
        shapePanelBackground.visible = true;
        panel.x = 0;
        panel.y = 0;
        panel.width = shapePanelBackground.width;
        panel.height = shapePanelBackground.height;
        if (ellipse)
            panel.setPolygonPanelType();
        else
            panel.setPolygonPanelType(polygons);
        panel.sigClearItemPolygonPanelFrame.connect(clearItemPolygonPanelFrame);
        panel.sigOkItemPolygonPanelFrame.connect(okItemPolygonPanelFrame);
        itemPolygonPanelFrame = panel;
    }

    function clearItemPolygonPanelFrame() {
        if (itemPolygonPanelFrame !== null) {
            itemPolygonPanelFrame.visible = false;
            itemPolygonPanelFrame.destroy();
            itemPolygonPanelFrame = null;
        }
        shapePanelBackground.visible = false;
    }

    function okItemPolygonPanelFrame(contents) {
        whiteBoard.drawLocalGraphic(contents, boardView.height, coursewareLoader.y);
        clearItemPolygonPanelFrame();
    }

    function setInterfaceUrl(urls) { playEmotion(urls, true); }
    function setLastPageRemind() { showTipBar("已经到最后一页了"); }
    function setFirstPageRemind() { showTipBar("已经到第一页了"); }

    function showTrophy() {
        trophy.visible = true;
        trophy.playing = true;
        trophyTimer.restart();
    }

    // ---- helpers ----

    function showTip(text) { cloudTipView.setTipViewText(text); }

    function showTipBar(text) {
        tipBarText.text = text;
        tipBar.visible = false;
        tipBar.visible = true;
    }

    function coursewareCall(name, args) {
        var view = coursewareLoader.item;
        if (!view) {
            console.warn("TrailBoardBackground: no courseware view for", name);
            return;
        }
        view[name].apply(view, args);
    }

    function currentToken() { return curriculumData.getCurrentToken(); }

    function userPrefix(userId) {
        return (curriculumData.isTeacher(userId) === "1" ? "老师 " : "学生 ") + curriculumData.getUserName(userId);
    }

    function playEmotion(urls, tellBoard) {
        emotion.source = "";
        emotion.paused = true;
        if (urls !== "") {
            emotion.source = trailBoard.justImageIsExisting(urls);
            if (tellBoard)
                whiteBoard.setInterfaceUrls(urls);
            emotionArea.focus = true;
            emotionArea.visible = true;
            emotion.playing = true;
            emotion.paused = false;
        } else {
            trailBoard.focus = true;
        }
    }

    // A local file as an image address; the path is absolute on Linux.
    function fileUrlOf(path) {
        return path.charAt(0) === "/" ? "file://" + path : "file:///" + path;
    }

    // A file dialog's address as a local path ("file:///home/a.png" -> "/home/a.png").
    function localPathOf(url) {
        var text = url.toString();
        if (text.indexOf("file://") !== 0)
            return text;
        var rest = text.substring(7);
        return /^\/[A-Za-z]:/.test(rest) ? rest.substring(1) : rest;
    }

    function handlePrompt(interfaces) {
        if (interfaces === "opencarm")
            videoToolBackground.setStartClassTimeData(100000);
        if (interfaces === "65") {
            sigPromptInterfaceHandl(interfaces);
            return;
        }
        if (["51", "61", "63", "64"].indexOf(interfaces) >= 0)
            sigPromptInterfaceHandl(interfaces);
        if (interfaces === "62") {
            sigPromptInterfaceHandl(interfaces);
            if (curriculumData.getAuthType()) {
                if (curriculumData.getUserBrushPermissions() === "1") {
                    showTip("老师授权成功!");
                    isHandl = true;
                } else {
                    showTip("老师取消授权!");
                    isHandl = false;
                }
            }
        }
        if (["0", "1", "2"].indexOf(interfaces) >= 0)
            sigPromptInterfaceHandl(interfaces);
        if (interfaces === "22") {
            showTip("当前是自由操作模式只允许翻页!");
            sigPromptInterfaceHandl(interfaces);
            isHandl = false;
            return;
        }
        if (interfaces === "23")
            return;
        if (interfaces === "56") {
            sigPromptInterfaceHandl(interfaces);
            return;
        }
        var pageTips = {"70": "翻页请求已获得!", "71": "这一页还没讲完，先认真听讲吧!", "72": "老师收回权限!"};
        if (pageTips.hasOwnProperty(interfaces)) {
            sigPromptInterfaceHandl(interfaces);
            showTip(pageTips[interfaces]);
            return;
        }
        if (["68", "66", "67", "80"].indexOf(interfaces) >= 0)
            sigPromptInterfaceHandl(interfaces);
    }

    function showPageImage(urls, width, height) {
        currentCourwareType = trailBoard.getCurrentCourwareType();
        imageWRate = width;
        imageHRate = height;
        trailBoard.y = 0;
        currentBeShowedIamgeHeight = boardView.height;
        bgImgUrl = urls;
        if (coursewareType === 3)
            return;
        var shown = urls.replace("https", "http");
        if (urls !== "") {
            coursewareCall("setCoursewareVisible", [coursewareType, true]);
            coursewareCall("setCoursewareSource", ["", coursewareType, shown, width, height, currentToken()]);
            imageArea.height = boardView.height;
            trailBoard.height = boardView.height;
            trailBoard.y = 0;
            screenshotSaveImage.deleteTempImage();
            if (width > 0 && width < 1)
                coursewareCall("setCoursewareSource", ["", coursewareType, shown, boardView.width * width,
                                                       boardView.height * height, currentToken()]);
        } else {
            coursewareCall("setCoursewareVisible", [coursewareType, false]);
            imageArea.height = boardView.height;
            trailBoard.height = boardView.height;
            trailBoard.y = 0;
            currentBeShowedIamgeHeight = boardView.height;
            whiteBoard.setCurrentImgUrl("");
            whiteBoard.setCurrentImageHeight(boardView.height);
            whiteBoard.getOffSetImage(0, 0, 1.0);
        }
    }

    function playAv(d) {
        var suffix = String(d.suffix);
        var isAudio = ["mp3", "wma", "wav"].some(function (s) { return suffix.indexOf(s) >= 0; });
        var isVideo = ["mp4", "avi", "wmv", "rmvb"].some(function (s) { return suffix.indexOf(s) >= 0; });
        var player = null;
        if (isAudio) {
            mediaPlayer.stopVideo();
            mediaPlayer.visible = false;
            player = audioPlayer;
        } else if (isVideo) {
            audioPlayer.stopVideo();
            player = mediaPlayer;
        } else {
            return;
        }
        var flag = Number(d.flagState);
        if (flag === 2) {
            player.stopVideo();
            if (isVideo)
                mediaPlayer.visible = false;
            return;
        }
        if (flag === 0) {
            player.pauseVideo();
            player.playTipContentTimes = Number(d.playTimeSec) * 1000;
            player.setAudioUrl(d.path);
        } else {
            player.playStatues = false;
        }
        if (isVideo)
            mediaPlayer.visible = true;
    }

    // ---- layers, bottom to top ----

    Rectangle {
        anchors.fill: parent
        color: "white"
        border.width: 1
        border.color: "#f6f6f6"
    }

    AnimatedImage {
        id: loadingAnimation
        width: 35
        height: 35
        anchors.centerIn: parent
        source: "qrc:/images/loading.gif"
        visible: false
        playing: visible
    }

    Item {
        id: imageArea
        z: 9
        clip: true
        x: 1
        y: 1
        width: trailBoard.width - 2
        height: trailBoard.height - 2

        Loader {
            id: coursewareLoader
            z: 10
            anchors.fill: parent
            source: boardView.coursewareViewSource
            onLoaded: item.currentBeshowViewType = Qt.binding(function () { return coursewareType; })
        }

        TrailBoard {
            id: trailBoard
            z: 11
            width: boardView.width
            height: boardView.height
            Component.onCompleted: {
                currentCourwareType = trailBoard.getCurrentCourwareType();
                // Not waited for: the window shows while the platform answers.
                trailBoard.checkReduceLessonThenGetOptions();
            }
        }

        WhiteBoard {
            id: whiteBoard
            z: 12
            width: imageArea.width
            height: imageArea.height
            enabled: boardView.isHandl
            visible: !noNetworkCover.visible
        }
    }

    Rectangle {
        id: noNetworkCover
        z: 10
        anchors.fill: parent
        color: "white"
        visible: false
        Image {
            anchors.centerIn: parent
            width: 136 * boardView.ratesRates
            height: 154 * boardView.ratesRates
            source: "qrc:/images/icon_nowifi.jpg"
        }
    }

    Item {
        id: emotionArea
        z: 12
        width: 118 * boardView.height / 698
        height: width
        anchors.centerIn: parent
        visible: false
        onFocusChanged: {
            if (!focus) {
                visible = false;
                emotion.paused = true;
            }
        }
        AnimatedImage {
            id: emotion
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            playing: false
            // Each emotion plays once.
            onCurrentFrameChanged: {
                if (frameCount > 0 && currentFrame === 0 && emotionArea.visible) {
                    paused = true;
                    emotionArea.visible = false;
                    trailBoard.focus = true;
                }
            }
        }
    }

    AnimatedImage {
        id: trophy
        z: 12
        width: 130 * widthRate
        height: 130 * widthRate
        anchors.centerIn: parent
        source: "qrc:/doviRerazImage/xb_timg.gif"
        visible: false
        playing: visible
        Timer {
            id: trophyTimer
            interval: 3000
            onTriggered: trophy.visible = false
        }
    }

    Image {
        id: teacherPointer
        z: 12
        width: 44 * boardView.ratesRates
        height: 44 * boardView.ratesRates
        source: "qrc:/doviRerazImage/lum_shubiao_brush.png"
        visible: false
        Timer {
            id: pointerTimer
            interval: 1000
            onTriggered: teacherPointer.visible = false
        }
    }

    Item {
        id: shapePanelBackground
        z: 12
        anchors.fill: parent
        visible: false
    }

    // Screenshot crop: mark a rectangle on the grabbed board, cut it out, upload it.
    Item {
        id: cropLayer
        z: 19
        anchors.fill: parent
        visible: false

        property point startPoint: Qt.point(0, 0)
        property rect selection: Qt.rect(0, 0, 0, 0)

        Image {
            id: cropImage
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            cache: false
        }
        // Darkened surroundings and the white frame of the selection.
        Rectangle { color: "#a0000000"; x: 0; y: 0; width: parent.width; height: cropLayer.selection.y }
        Rectangle {
            color: "#a0000000"; x: 0; y: cropLayer.selection.y + cropLayer.selection.height
            width: parent.width; height: parent.height - y
        }
        Rectangle {
            color: "#a0000000"; x: 0; y: cropLayer.selection.y
            width: cropLayer.selection.x; height: cropLayer.selection.height
        }
        Rectangle {
            color: "#a0000000"; x: cropLayer.selection.x + cropLayer.selection.width; y: cropLayer.selection.y
            width: parent.width - x; height: cropLayer.selection.height
        }
        Rectangle {
            color: "transparent"; border.color: "white"; border.width: 2
            x: cropLayer.selection.x; y: cropLayer.selection.y
            width: cropLayer.selection.width; height: cropLayer.selection.height
        }

        MouseArea {
            id: cropArea
            anchors.fill: parent
            cursorShape: Qt.SizeFDiagCursor
            onPressed: {
                cropLayer.startPoint = Qt.point(mouse.x, mouse.y);
                cropLayer.selection = Qt.rect(mouse.x, mouse.y, 0, 0);
            }
            onPositionChanged: {
                var sx = cropLayer.startPoint.x;
                var sy = cropLayer.startPoint.y;
                var downRight = (mouse.x >= sx) === (mouse.y >= sy);
                cursorShape = downRight ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor;
                cropLayer.selection = Qt.rect(Math.min(sx, mouse.x), Math.min(sy, mouse.y),
                                              Math.abs(mouse.x - sx), Math.abs(mouse.y - sy));
            }
            onReleased: cutCanvas.cut(cropLayer.selection)
        }
    }

    // Draws the marked rectangle of the grabbed picture at its own size.
    Canvas {
        id: cutCanvas
        z: 18
        visible: false
        property rect area: Qt.rect(0, 0, 0, 0)
        property bool pending: false

        function cut(selection) {
            if (selection.width < 1 || selection.height < 1) {
                cropLayer.visible = false;
                hasShowCutSCreen = false;
                return;
            }
            area = selection;
            width = selection.width;
            height = selection.height;
            pending = true;
            visible = true;
            if (isImageLoaded(cropImage.source))
                requestPaint();
            else
                loadImage(cropImage.source);
        }

        onImageLoaded: requestPaint()
        onPaint: {
            if (!pending)
                return;
            var ctx = getContext("2d");
            // From the fitted picture on screen back to the picture's own pixels.
            var scale = cropImage.paintedWidth > 0 ? cropImage.sourceSize.width / cropImage.paintedWidth : 1;
            var offsetX = (cropImage.width - cropImage.paintedWidth) / 2;
            var offsetY = (cropImage.height - cropImage.paintedHeight) / 2;
            ctx.clearRect(0, 0, width, height);
            ctx.drawImage(cropImage.source, (area.x - offsetX) * scale, (area.y - offsetY) * scale,
                          area.width * scale, area.height * scale, 0, 0, width, height);
        }
        onPainted: {
            if (!pending)
                return;
            pending = false;
            var file = screenshotSaveImage.tempGrabPicture;
            save(file);
            visible = false;
            cropLayer.visible = false;
            uploadWaitCover.visible = true;
            trailBoard.setPictureRate(area.width / trailBoard.width, area.height / trailBoard.height);
            loadInforMation.uploadFileIamge(file);
        }
    }

    Rectangle {
        id: uploadWaitCover
        z: 20
        anchors.fill: parent
        color: "grey"
        opacity: 0.6
        visible: false
        AnimatedImage {
            width: 30
            height: 30
            anchors.centerIn: parent
            source: "qrc:/images/loading.gif"
            playing: uploadWaitCover.visible
        }
        MouseArea {
            anchors.fill: parent
        }
    }

    Rectangle {
        id: tipBar
        z: 20
        width: 400 * boardView.widthRates
        height: 40 * boardView.heightRates
        radius: height / 2
        color: "#3C3C3E"
        opacity: 0.6
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 100 * boardView.heightRates
        visible: false
        onVisibleChanged: {
            if (visible)
                tipBarTimer.restart();
        }
        Row {
            anchors.centerIn: parent
            spacing: 8 * boardView.widthRates
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 20 * boardView.ratesRates
                height: 20 * boardView.ratesRates
                source: "qrc:/images/progessbar_logo.png"
            }
            Text {
                id: tipBarText
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
                font.family: "Microsoft YaHei"
                font.pixelSize: Math.max(1, 14 * boardView.ratesRates)
            }
        }
        Timer {
            id: tipBarTimer
            interval: 3000
            onTriggered: tipBar.visible = false
        }
    }

    // While the student may not operate the board, it swallows all input.
    MouseArea {
        id: inputCover
        z: 20
        anchors.fill: parent
        visible: !boardView.isHandl
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    // ---- native helpers ----

    MxResLoader {
        id: mxResLoader
    }

    ScreenshotSaveImage {
        id: screenshotSaveImage
        onSigSendScreenshotName: {
            if (paths !== "") {
                cropLayer.selection = Qt.rect(0, 0, 0, 0);
                cropImage.source = boardView.fileUrlOf(paths);
                cropLayer.visible = true;
            }
            boardView.hasShowCutSCreen = true;
        }
    }

    LoadInforMation {
        id: loadInforMation
        onSigUploadFileIamge: {
            uploadWaitCover.visible = false;
            if (!arrys)
                boardView.showTip("图片上传失败");
            boardView.hasShowCutSCreen = false;
        }
        onSigSendUrlHttp: {
            if (urls === "")
                return;
            trailBoard.upLoadSendUrlHttp(urls);
            boardView.hasShowCutSCreen = false;
        }
        onSigLoadingMedia: boardView.showTip("正在加载音视频课件,请稍后...")
    }

    // The picture dialog is made when it is first needed.
    Loader {
        id: pictureDialogLoader
        active: false
        sourceComponent: Component {
            FileDialog {
                title: "选择图片"
                folder: shortcuts.home
                selectMultiple: false
                nameFilters: ["Image files (*.jpg *.png)", "All files (*)"]
                onAccepted: {
                    uploadWaitCover.visible = true;
                    trailBoard.setPictureRate(1.000, 1.000);
                    loadInforMation.uploadFileIamge(boardView.localPathOf(fileUrl));
                }
            }
        }
    }

    // ---- what the board item and the stroke board report ----

    Connections {
        target: trailBoard
        function onSigShowNewCourseware(v) { sigShowNewCoursewares(v); }
        function onSigShowNewCoursewareItem(v) { sigShowNewCoursewareItems(v); }
        function onSigStarAnswerQuestion(v) { sigStarAnswerQuestions(v); }
        function onSigStopAnswerQuestion(v) { sigStopAnswerQuestions(v); }
        function onSigOpenAnswerParsing(v) { sigOpenAnswerParsings(v); }
        function onSigCloseAnswerParsing(v) { sigCloseAnswerParsings(v); }
        function onSigOpenCorrect(v, visible) { sigOpenCorrects(v, visible); }
        function onSigCloseCorrect(v) { sigCloseCorrects(v); }
        function onSigCorrect(v) { sigCorrects(v); }
        function onSigAutoPicture(v) { sigAutoPictures(v); }
        function onSigGetLessonListFail() { sigGetLessonListFails(); }
        function onSigGetUnsatisfactoryOptions(options) { sigGetUnsatisfactoryOptionsT(options); }
        function onSigInterNetChange(status) { sigInterNetworks(status); }
        function onSigChangeTotalPage(total) { sigChangeTotalPages(total); }
        function onSigVideoAudioUrl(avType, startTime, controlType, avUrl) {
            sigVideoAudioUrls(avType, startTime, controlType, avUrl);
        }
        function onSigPromptInterface(interfaces) { boardView.handlePrompt(interfaces); }
        function onAutoChangeIpResult(status) { sigPromptInterfaceHandl(status); }
        function onSigSendUrl(urls, width, height) { boardView.showPageImage(urls, width, height); }

        function onSigPageOpera(type) {
            if (type === "add")
                coursewareCall("coursewareOperation", [coursewareType, 2, 0, 0]);
            else if (type === "delete")
                coursewareCall("coursewareOperation", [coursewareType, 3, 0, 0]);
        }
        function onSigTeaOnline(userId, isOnline, isStartLesson) {
            videoToolBackground.updateUserOnlineAuth("1", isOnline);
            if (isOnline === "0")
                showTip("老师不在教室内，不可进行操作");
        }
        function onSigClassBegin() { videoToolBackground.updateUserOnlineAuth("1", 1); }
        function onSigClearScreen() {
            coursewareType = 0;
            coursewareCall("setCoursewareVisible", [1, false]);
            coursewareCall("setCoursewareVisible", [3, false]);
            whiteBoard.clearScreen();
            videoToolBackground.resetStatus();
            rosterView.resetStatus();
            trailBoard.enabled = false;
            whiteBoard.enabled = false;
            showTip("开始上课,课前操作将被清除!");
        }
        function onSigPlayAnimation(pageId, step) {
            coursewareCall("coursewareOperation", [coursewareType, 5, pageId, step]);
        }
        function onSigSynCoursewareInfo(o) { coursewareCall("coursewareSyn", [o]); }
        function onSigH5Courseware(docType, h5Url) {
            coursewareType = docType;
            if (docType === 3 && h5Url !== "")
                coursewareCall("setCoursewareSource", ["", docType, h5Url, imageArea.width, imageArea.height, currentToken()]);
            coursewareCall("updateH5EngineView", [false]);
        }
        function onSigStartRandomSelectView(d) {
            if (d.type === 3)
                randomSelectionView.visible = false;
            else
                randomSelectionView.randomByGiveData(curriculumData.getAllStudentInfo(), d.uid);
        }
        function onSigStartResponder(d) { responderView.resetResponderView(d); }
        function onSigResetTimerView(d) { timerView.resetViewData(d); }
        function onSigPlayAv(d) { boardView.playAv(d); }
        function onSigMuteChange(userId, s) { videoToolBackground.updateMute(userId, s); }
        function onSigAuthChange(userId, up, trail, audio, video, isSynComplete) {
            if (userId === curriculumData.getCurrentUserId()) {
                trailBoard.enabled = trail != 0;
                whiteBoard.enabled = trail != 0;
                coursewareCall("updateH5EngineView", [false]);
            }
            isSynCompletes = isSynComplete;
            videoToolBackground.updateUserAuthorize(userId, up, trail, audio, video);
            rosterView.updateUserAuth(userId, up, trail, audio, video);
        }
        function onSigTrophy(userId) {
            videoToolBackground.updateTrophy(userId);
            rosterView.updateReward(userId);
        }
        function onSigCurrentImageHeight(h) { currentBeShowedIamgeHeight = h; }
        function onSigUpdateCloudModifyPageView(q) {
            cloudModifyPageView.resetAllItemView();
            modifyHomework.resetModifyView(q);
            knowledgesView.dataModel = q;
            knowledgesView.childQuestionInfoModel = q.childQuestionInfo;
        }
        function onSigHideQuestionView(hide) {
            hideNewCursorView();
            cloudRoomMenu.visible = !hide && cloudRoomMenu.getModelCount() > 1;
        }
        function onSigUpdateCloumMenuIndex(columnId) { cloudRoomMenu.updateUiIndexview(columnId, ""); }
        function onSigChangeCurrentPage(p) {
            if (coursewareType === 3 && p + 1 !== bottomToolbars.currentPage)
                coursewareCall("coursewareOperation", [3, 4, p]);
            sigChangeCurrentPages(p + 1);
        }
        function onSigStartClassTimeData(times) {
            tipBar.visible = false;
            sigStartClassTimeDatas(times);
            sigPromptInterfaceHandl("62");
            isHandl = curriculumData.getUserBrushPermissions() === "1";
        }
        function onSigDroppedRoomIds(id) { showTip(userPrefix(id) + " 掉线"); }
        function onSigExitRoomIds(id) {
            var type = curriculumData.getUserType(id);
            var name = curriculumData.getUserName(id);
            if (type === "B")
                showTip("学生 " + name + " 退出教室");
            else
                sendExitRoomName(type, name);
        }
        function onJustNetConnect(ok) {
            if (ok)
                noNetworkCover.visible = false;
            else if (!curriculumData.isAutoDisconnectServer())
                noNetworkCover.visible = true;
        }
        function onSigUserIdCameraMicrophone(usrid, camera, microphone) {
            tipBar.visible = false;
            var prefix = userPrefix(usrid);
            if (curriculumData.getIsVideo() === "1") {
                if (camera !== cameraStatus) {
                    if (camera !== "1")
                        showTip(prefix + " 关闭本地摄像头");
                } else if (microphone !== microphoneStatus && microphone !== "1") {
                    showTip(prefix + " 关闭本地麦克风");
                }
                cameraStatus = camera;
                microphoneStatus = microphone;
            } else {
                if (microphone !== microphoneStatus && microphone !== "1")
                    showTip(prefix + " 关闭本地麦克风");
                microphoneStatus = microphone;
            }
        }
        function onSigSendHttpUrl(urls) { playEmotion(urls, false); }
    }

    Connections {
        target: getOffSetImage
        function onReShowOffsetImage() {
            currentCourwareType = trailBoard.getCurrentCourwareType();
            var source = bgImgUrl === "" ? "" : "image://offsetImage/" + Math.random();
            coursewareCall("setCoursewareSource", ["", coursewareType, source, boardView.width, boardView.height,
                                                   currentToken()]);
        }
    }

    Connections {
        target: whiteBoard
        function onSigPointerPosition(xPoint, yPoint) {
            teacherPointer.x = xPoint * whiteBoard.width;
            teacherPointer.y = yPoint * boardView.height;
            teacherPointer.visible = true;
            pointerTimer.restart();
        }
        function onSigMouseRelease() { pointerTimer.restart(); }
        function onSigCursorPointer(statues, pointx, pointy) {
            teacherPointer.x = pointx;
            teacherPointer.y = pointy;
            teacherPointer.visible = statues;
        }
        function onSigOffsetY(offsetY) { currentOffsetY = offsetY; }
        function onSigFocusTrailboard() { whiteBoard.focus = true; }
    }
}
