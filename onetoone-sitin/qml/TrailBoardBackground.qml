import QtQuick 2.12
import TrailBoard 1.0
import ScreenshotSaveImage 1.0

// The board area: the page picture under the board item, the teacher's
// pointer dot, the observer's hint, and the board's signals and operations
// handed on to the window. The board item (and with it the lesson's link)
// is made once `made` is set: the window sets it after its first frame.
Item {
    id: boardView
    objectName: "boardView"

    property bool made: true
    readonly property var trailBoard: boardLoader.item
    // Time rules tests can shorten.
    property int pointerMs: 3000
    property int hintMs: 3000
    // False while the screen keeps the board from taking input (after "22").
    property bool takesInput: true
    // False while a lesson-plan view takes the board's place; the hint still shows.
    property bool boardShown: true
    readonly property alias hintShown: applyHint.visible
    readonly property alias pointerShown: pointerDot.visible

    signal sigPromptInterfaceHandl(string inforces)
    signal sigStartClassTimeData(string times)
    signal sigChangeCurrentPages(int currentPage)
    signal sigChangeTotalPages(int totalPage)
    signal sigVideoAudioUrls(string avType, string startTime, string controlType, string avUrl)
    signal sendExitRoomName(string types, string cname)
    signal sigInterNetworks(int netStatus)
    signal sigGetLessonListFails()
    signal sigGetUnsatisfactoryOptionsT(var optionsData)
    signal sigSendCoursewareErrorToServer(string text)
    signal sigShowNewCoursewares(var coursewareData)
    signal sigShowNewCoursewareItems(var coursewareItemData)
    signal sigStarAnswerQuestions(var questionData)
    signal sigStopAnswerQuestions(var questionData)
    signal sigOpenAnswerParsings(var questionData)
    signal sigCloseAnswerParsings(var questionData)
    signal sigOpenCorrects(var questionData, bool isVisible)
    signal sigCloseCorrects(var questionData)
    signal sigCorrects(var questionData)
    signal sigAutoPictures(var questionData)
    signal sigHideQuestionViews(bool hideColumnMenu)
    signal sigUpdateCloumMenuIndexs(int columnId)
    signal sigUpdateCloudModifyPageViews(var questionData)
    signal sigVideoSpans(string videoSpan)
    signal sigCouldUseNewBoards(bool could)
    signal screenshotTaken(string path)
    signal boardMade()

    // ---- The board's operations for the other views ----
    // Before the board is made there is nothing to tell it.
    function disconnectSockets() { if (trailBoard) trailBoard.disconnectSocket(); }
    function setSelectWidgetType(types) { if (trailBoard) trailBoard.selectWidgetType(types); }
    function setEndLesson() { if (trailBoard) trailBoard.setSendEndLessonRequest(); }
    function jumpToPage(pages) { if (trailBoard) trailBoard.goPage(pages); }
    function setOperationVideoOrAudio(userId, videos, audios) {
        if (trailBoard)
            trailBoard.setOperationVideoOrAudio(userId, videos, audios);
    }
    function setPenColors(colors) { if (trailBoard) trailBoard.setPenColor(colors); }
    function changeBrushSizes(sizes) { if (trailBoard) trailBoard.changeBrushSize(sizes); }
    function setCursorShapeType(types) { if (trailBoard) trailBoard.setCursorShapeTypes(types); }
    function getNetworkStatus() { return trailBoard ? trailBoard.getNetworkStatus() : 4; }
    function sendEvaluateContent(s1, s2, s3, tags) { if (trailBoard) trailBoard.setSendTopicContent(s1, s2, s3, tags); }
    function saveStuEvaluationContents(flag, optionId, otherReason) {
        return trailBoard ? trailBoard.setSaveStuEvaluationContents(flag, optionId, otherReason) : false;
    }
    function setChangeOldIpToNews() { if (trailBoard) trailBoard.setChangeOldIpToNew(); }
    function setSigSendIpLostDelays(text) { if (trailBoard) trailBoard.setSigSendIpLostDelay(text); }

    // One screenshot of the board area per request.
    property bool screenshotPending: false
    function setScreenShotPicture() {
        if (screenshotPending)
            return;
        screenshotPending = true;
        screenshotSaveImage.grabImage(boardView);
    }

    // The observer asks for nothing: only the hint shows.
    function setApplyPage() {
        showHint("旁听时不能操作哦");
    }

    // A short notice over the board, gone after hintMs.
    function showHint(text) {
        hintText.text = text;
        applyHint.visible = true;
        hintHide.restart();
    }

    // The screen stops the board from taking input and reports the free mode.
    function setStayInclassroom() {
        takesInput = false;
        sigPromptInterfaceHandl("22");
    }

    Item {
    id: boardLayer
    anchors.fill: parent
    visible: boardView.boardShown

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    // The page picture the image provider holds; a new name makes it load again.
    Image {
        id: pageImage
        objectName: "pageImage"
        anchors.fill: parent
        cache: false
        fillMode: Image.Stretch
        visible: source != ""
    }

    Connections {
        target: typeof getOffSetImage === "undefined" ? null : getOffSetImage
        function onReShowOffsetImage(width, height) {
            pageImage.source = (width > 0 && height > 0) ? "image://offsetImage/" + Math.random() : "";
        }
    }

    Loader {
        id: boardLoader
        anchors.fill: parent
        active: boardView.made
        onLoaded: boardView.boardMade()
        sourceComponent: TrailBoard {
            id: trailBoard
            objectName: "trailBoard"
            enabled: boardView.takesInput
            onSigSendUrl: pageImage.source = urls === "" ? "" : urls.replace("https", "http")
            onSigPointerPosition: {
                pointerDot.x = xPoint * trailBoard.width - pointerDot.width / 2;
                pointerDot.y = yPoint * trailBoard.height - pointerDot.height / 2;
                pointerDot.visible = true;
                pointerHide.restart();
            }
            onSigPromptInterface: boardView.sigPromptInterfaceHandl(interfaces)
            onAutoChangeIpResult: boardView.sigPromptInterfaceHandl(autoChangeIpStatus)
            onSigStartClassTimeData: boardView.sigStartClassTimeData(times)
            onSigChangeCurrentPage: boardView.sigChangeCurrentPages(currentPage)
            onSigChangeTotalPage: boardView.sigChangeTotalPages(totalPage)
            onSigVideoAudioUrl: boardView.sigVideoAudioUrls(avType, startTime, controlType, avUrl)
            onSigExitRoomIds: boardView.sendExitRoomName(curriculumData.getUserType(ids), curriculumData.getUserName(ids))
            onSigInterNetChange: boardView.sigInterNetworks(netStatus)
            onSigGetLessonListFail: boardView.sigGetLessonListFails()
            onSigGetUnsatisfactoryOptions: boardView.sigGetUnsatisfactoryOptionsT(optionsData)
            onSigShowNewCourseware: boardView.sigShowNewCoursewares(coursewareData)
            onSigShowNewCoursewareItem: boardView.sigShowNewCoursewareItems(coursewareItemData)
            onSigStarAnswerQuestion: boardView.sigStarAnswerQuestions(questionData)
            onSigStopAnswerQuestion: boardView.sigStopAnswerQuestions(questionData)
            onSigOpenAnswerParsing: boardView.sigOpenAnswerParsings(questionData)
            onSigCloseAnswerParsing: boardView.sigCloseAnswerParsings(questionData)
            onSigOpenCorrect: boardView.sigOpenCorrects(questionData, isVisible)
            onSigCloseCorrect: boardView.sigCloseCorrects(questionData)
            onSigCorrect: boardView.sigCorrects(questionData)
            onSigAutoPicture: boardView.sigAutoPictures(questionData)
            onSigHideQuestionView: boardView.sigHideQuestionViews(hideColumnMenu)
            onSigUpdateCloumMenuIndex: boardView.sigUpdateCloumMenuIndexs(columnId)
            onSigUpdateCloudModifyPageView: boardView.sigUpdateCloudModifyPageViews(questionData)
            onSigVideoSpan: boardView.sigVideoSpans(videoSpan)
            onSigCouldUseNewBoard: boardView.sigCouldUseNewBoards(could)
        }
    }

    Rectangle {
        id: pointerDot
        objectName: "pointerDot"
        width: 16; height: 16; radius: 8
        color: "red"
        visible: false
    }
    }
    Timer { id: pointerHide; interval: boardView.pointerMs; onTriggered: pointerDot.visible = false }

    Rectangle {
        id: applyHint
        objectName: "applyHint"
        visible: false
        anchors.centerIn: parent
        width: hintText.implicitWidth + 40
        height: hintText.implicitHeight + 20
        radius: height / 2
        color: "#cc000000"
        z: 20
        Text {
            id: hintText
            anchors.centerIn: parent
            text: "旁听时不能操作哦"
            color: "#ffffff"
            font.family: "Microsoft YaHei"
            font.pixelSize: 16
        }
    }
    Timer { id: hintHide; interval: boardView.hintMs; onTriggered: applyHint.visible = false }

    ScreenshotSaveImage {
        id: screenshotSaveImage
        onSigSendScreenshotName: {
            boardView.screenshotPending = false;
            boardView.screenshotTaken(paths);
        }
    }
}
