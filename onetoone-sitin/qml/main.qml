import QtQuick 2.12
import QtQuick.Window 2.12
import CurriculumData 1.0
import ExternalCallChanncel 1.0
import LuHomeworkManagerAdapter 1.0
import PanDuWriteBoard 1.0
import "WindowRouting.js" as Routing
import "board"
import "cloud"
import "players"

// The sit-in classroom's window: the board in the middle, the tool column on
// the left, the video bar on the right, the page bar below, and over them the
// lesson-plan views, the players and the popups. The observer watches: its
// clicks on the tools only show a hint, it turns pages and draws only with
// the teacher's rights, and it may switch its own camera and microphone.
Window {
    id: root
    objectName: "sitinWindow"
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    title: "旁听教室"
    x: 0
    y: 0
    width: Screen.width
    height: Screen.height + 1
    color: "#f3f6f9"

    // The screen's state.
    property bool fullScreenType: false
    property bool newLayout: true
    property string studentType: curriculumData.getCurrentUserType()
    // The observer's rights on the screen: drawing (brush right) and pages.
    property bool drawAllowed: false
    property bool pageAllowed: false
    property bool closing: false
    // Set by the program once the first frame is out: the board with the
    // lesson's link comes after it.
    property bool firstFrameShown: false

    // Names the shared views reach in their window.
    property real widthRate: Screen.width * 0.8 / 966.0
    property real heightRate: widthRate / 1.5337
    readonly property real designWidthRate: fullWidths / 1440
    readonly property real designHeightRate: fullHeights / 900
    property int coursewareType: 1
    property bool isSynCompletes: false

    property alias boardView: boardView
    property alias trailBoard: boardView.trailBoard
    property alias videoPanel: videoPanel
    property alias popupWidget: popupWidget
    property alias pageBar: bottomToolbars
    property alias toolColumn: toobarWidget
    // Made after the first frame, before the board: null until then.
    readonly property var cloudViews: cloudViewsLoader.item
    // Made after the first frame, with the line tests.
    property var writingPad: null
    property alias mediaPlayer: mediaPlayer
    property alias audioPlayer: audioPlayer

    CurriculumData { id: curriculumData }
    ExternalCallChanncel { id: channel }
    LuHomeworkManagerAdapter { id: homeworkManager }

    Component {
        id: writingPadPart
        PanDuWriteBoard {
            onConnectWriteBoardStatus: {
                if (codes === 3 && cloudViews)
                    cloudViews.cloudTip.setBreakWriteBoard();
            }
            onWriteBoardClick: bottomToolbars.setNextPage()
            onWriteBoardDoubleClick: bottomToolbars.setPrePage()
        }
    }
    onFirstFrameShownChanged: {
        if (!firstFrameShown)
            return;
        if (!cloudViews)
            cloudViewsLoader.make();
        if (!writingPad)
            writingPad = writingPadPart.createObject(root);
    }

    // Every way out: the link first, then the logs, the channel and the program.
    function closeClassroom() {
        if (closing)
            return;
        closing = true;
        boardView.disconnectSockets();
        channel.closeAlllWidget();
    }

    onClosing: {
        close.accepted = false;
        closeClassroom();
    }

    // The board follows the observer's rights: the pen with the brush right, nothing without.
    function applyDrawRight() {
        if (boardView.trailBoard)
            boardView.trailBoard.changeOperateStatus(drawAllowed ? 1 : 0);
    }

    function handlPromptInterface(code) {
        var key = String(code);
        if (key === "68") {
            videoPanel.handlPromptInterfaceHandl(key);
        } else if (key === "65") {
            popupWidget.setPopupWidget(key);
        } else if (key === "0" || key === "1" || key === "2") {
            if (key === "2")
                isSynCompletes = true;
            popupWidget.setPopupWidget(key);
        } else if (key === "63" || key === "64") {
            popupWidget.setPopupWidget(key);
        } else if (key === "80") {
            popupWidget.setPopupWidget(key);
        } else if (key === "66") {
            videoPanel.restartClassClock();
            popupWidget.setPopupWidget(key);
        } else if (key === "67") {
            closeClassroom();
        } else {
            videoPanel.handlPromptInterfaceHandl(key);
            if (key === "62") {
                // The rights come again with every change of anyone's: the
                // notice only when the observer's own right changed.
                var allowed = curriculumData.getUserBrushPermissions() === "1";
                if (allowed !== drawAllowed)
                    boardView.showHint(allowed ? "老师授权成功!" : "老师取消授权!");
                drawAllowed = allowed;
                applyDrawRight();
            } else if (key === "70" || key === "71" || key === "72") {
                pageAllowed = curriculumData.isUserPagePermissions();
            } else if (key === "22") {
                drawAllowed = false;
                applyDrawRight();
                pageAllowed = true;
            } else if (key === "56" || key === "showAutoChangeIpview" || key === "autoChangeIpFail") {
                popupWidget.setPopupWidget(key);
            }
        }
    }

    // The board's place for the screen mode, then the same page again.
    function applyLayout() {
        var titled = titleStrip.visible;
        if (fullScreenType) {
            boardView.width = fullWidth;
            boardView.height = fullHeight;
            boardView.x = fullWidthX;
            boardView.y = titled ? titleStrip.height : fullHeightY;
        } else {
            boardView.width = midWidth;
            boardView.height = midHeight;
            boardView.x = midWidthX - 15 * fullWidths / 1440;
            boardView.y = titled ? midHeightYs : midHeightY;
        }
        if (!newLayout)
            boardView.y = (root.height - boardView.height) / 2;
        boardView.jumpToPage(Math.max(0, bottomToolbars.currentPage - 1));
    }

    function setFullScrreen() {
        fullScreenType = !fullScreenType;
        applyLayout();
    }

    // A click on the tool column: the observer only gets the hint, nothing while a question shows.
    function toolColumnClicked() {
        if (cloudViews && cloudViews.questionViewShowing)
            return;
        boardView.setApplyPage();
    }

    function startClass(times) {
        boardView.setPenColors(brushWidget.penColor);
        boardView.changeBrushSizes(brushWidget.brushWidth);
        applyDrawRight();
        videoPanel.setStartClassTimeData(times);
        popupWidget.setPopupWidget("startclass");
        pageAllowed = curriculumData.isUserPagePermissions();
    }

    Component.onCompleted: {
        videoPanel.updateNetworkStatus(3, 0);
        curriculumData.getListAllUserId();
        // The board's link may have entered and synchronised while the window was made.
        if (!isSynCompletes && popupWidget.shown === "")
            popupWidget.open("waiting");
    }

    // A window that never shows a frame still gets its board.
    Timer {
        interval: 2000
        running: !root.firstFrameShown
        onTriggered: root.firstFrameShown = true
    }

    TrailBoardBackground {
        id: boardView
        objectName: "boardView"
        // The lesson-plan views listen before the lesson's link exists.
        made: root.cloudViews !== null
        onBoardMade: {
            videoPanel.networkStatus = boardView.getNetworkStatus();
            root.applyDrawRight();
        }
        x: midWidthX - 15 * fullWidths / 1440
        y: midHeightY
        width: midWidth
        height: midHeight
        onSigPromptInterfaceHandl: root.handlPromptInterface(inforces)
        onSigStartClassTimeData: root.startClass(times)
        onSigChangeCurrentPages: bottomToolbars.currentPage = currentPage + 1
        onSigChangeTotalPages: bottomToolbars.totalPage = totalPage
        onSigVideoAudioUrls: Routing.playMedia(avType, controlType, avUrl, startTime, audioPlayer, mediaPlayer)
        onSendExitRoomName: popupWidget.setExitRoomName(types, cname)
        onSigInterNetworks: videoPanel.networkStatus = netStatus
        onSigGetLessonListFails: popupWidget.setPopupWidget("getLessonListFail")
        onSigGetUnsatisfactoryOptionsT: {}
        onSigShowNewCoursewares: cloudViews.showNewCourseware(coursewareData)
        onSigShowNewCoursewareItems: cloudViews.showNewCoursewareItem(coursewareItemData)
        onSigStarAnswerQuestions: cloudViews.starAnswerQuestion(questionData)
        onSigStopAnswerQuestions: cloudViews.stopAnswerQuestion(questionData)
        onSigOpenAnswerParsings: cloudViews.openAnswerParsing(questionData)
        onSigCloseAnswerParsings: cloudViews.closeAnswerParsing(questionData)
        onSigOpenCorrects: cloudViews.openCorrect(questionData, isVisible)
        onSigCloseCorrects: cloudViews.closeCorrect(questionData)
        onSigCorrects: cloudViews.correct(questionData)
        onSigAutoPictures: cloudViews.autoPicture(questionData)
        onSigHideQuestionViews: cloudViews.hideQuestionView(hideColumnMenu)
        onSigUpdateCloumMenuIndexs: cloudViews.updateCloumMenuIndex(columnId)
        onSigUpdateCloudModifyPageViews: cloudViews.updateCloudModifyPageView(questionData)
        onSigVideoSpans: videoPanel.channel.enterChannelV2(videoSpan)
        onSigCouldUseNewBoards: {
            root.newLayout = could;
            root.applyLayout();
        }
    }

    // The lesson plan's title strip over the board.
    Image {
        id: titleStrip
        objectName: "titleStrip"
        visible: cloudViews ? cloudViews.cloudMenu.visible : false
        x: boardView.x
        y: boardView.y - height
        width: boardView.width
        height: boardView.width / 16
        source: "qrc:/images/pc_fixtitle_bg@2x.png"
        onVisibleChanged: root.applyLayout()
    }

    // The lesson-plan views come after the first frame, by their file, so
    // that neither they nor their imports are loaded before it.
    Loader {
        id: cloudViewsLoader
        function make() {
            // Most lessons show few of the question views: each is made when first shown.
            setSource("qrc:/cloud/CloudClassViews.qml",
                      { "objectName": "cloudViews", "viewsMadeOnShow": true, "popupHost": popupWidget });
        }
        onLoaded: {
            var views = item;
            views.x = Qt.binding(function() { return boardView.x; });
            views.y = Qt.binding(function() { return boardView.y; });
            views.width = Qt.binding(function() { return boardView.width; });
            views.height = Qt.binding(function() { return boardView.height; });
            views.widthRate = Qt.binding(function() { return root.widthRate; });
            views.heightRate = Qt.binding(function() { return root.heightRate; });
            views.fullScreenType = Qt.binding(function() { return root.fullScreenType; });
            views.teacherEmpowerment = Qt.binding(function() { return root.pageAllowed; });
            views.trailBoard = Qt.binding(function() { return boardView.trailBoard; });
            views.cloudMenu.getLessonCommentConfigInfo();
        }
    }
    Connections {
        target: root.cloudViews
        function onSigBoardVisible(visible) {
            boardView.boardShown = visible;
            fullScreenButton.visible = visible;
        }
        function onSigBottomToolbarVisible(visible) {
            bottomToolbars.visible = visible && !root.fullScreenType;
        }
    }

    // The answer panel and the column menu take clicks only with the page right.
    MouseArea {
        objectName: "cloudClickGuard"
        x: boardView.x
        y: titleStrip.visible ? titleStrip.y : boardView.y
        width: boardView.width
        height: boardView.height + (titleStrip.visible ? titleStrip.height : 0)
        visible: !root.pageAllowed && cloudViews !== null && (cloudViews.cloudMenu.visible || cloudViews.answerPanel.visible)
        z: 5
        onClicked: boardView.setApplyPage()
    }

    Image {
        id: fullScreenButton
        objectName: "fullScreenButton"
        x: boardView.x + boardView.width - width - 10 * root.designWidthRate
        y: boardView.y + 10 * root.designHeightRate
        z: 20
        width: 32 * root.designWidthRate
        height: width
        source: root.fullScreenType ? "qrc:/images/fullscreen_shrink.png" : "qrc:/images/fullscreen_enlarge.png"
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.setFullScrreen()
        }
    }

    // The tool column: shown for its pictures; every click only gives the hint.
    ToobarWidget {
        id: toobarWidget
        objectName: "toolColumn"
        visible: !root.fullScreenType
        x: leftWidthX
        y: leftWidthY
        unit: leftMidWidth / 66.0
        teacherEmpowerment: root.drawAllowed
        MouseArea {
            objectName: "toolColumnGuard"
            anchors.fill: parent
            z: 100
            acceptedButtons: Qt.AllButtons
            onClicked: root.toolColumnClicked()
        }
    }

    // The pen the board draws with once the brush right comes.
    BrushWidget {
        id: brushWidget
        visible: false
    }

    BottomToolbars {
        id: bottomToolbars
        objectName: "pageBar"
        visible: !root.fullScreenType
        width: 230 * root.designWidthRate
        height: 40 * root.designHeightRate
        unit: root.designHeightRate
        x: boardView.x + (boardView.width - width) / 2
        y: root.height - height - 10 * root.designHeightRate
        operable: true
        whetherAllowedClick: root.pageAllowed
        onSigJumpPage: boardView.jumpToPage(pages)
        onApplyPage: boardView.setApplyPage()
    }

    VideoToolBackground {
        id: videoPanel
        objectName: "videoPanel"
        visible: !root.fullScreenType
        x: rightWidthX
        y: rightWidthY
        width: rightWidth
        height: rightHeight
        heightRate: root.designHeightRate
        curriculum: curriculumData
        board: boardView
        onCloseRequested: popupWidget.setPopupWidget("bclose")
        onSigCreatRoomFails: {
            if (boardView.trailBoard)
                boardView.trailBoard.creatRoomFail();
            popupWidget.setPopupWidget("createRoomFail");
        }
    }

    // The network panel: an observer never opens it, its passes run all the
    // same; they start after the first frame.
    Loader {
        id: detectionNetwork
        anchors.centerIn: parent
        active: root.firstFrameShown
        sourceComponent: DetectionNetwork {
            objectName: "lineQuality"
            board: boardView.trailBoard
            visible: false
            onCurrentNetworkStatus: {
                networkTip.setNetworkStatus(netStatus, netValue);
                videoPanel.updateNetworkStatus(netStatus, netValue);
            }
        }
    }

    LuTipNetworkView {
        id: networkTip
        objectName: "networkTip"
        anchors { right: videoPanel.left; top: parent.top; margins: 12 }
    }

    AudioPlayer {
        id: audioPlayer
        objectName: "audioPlayer"
        visible: false
    }

    MediaPlayer {
        id: mediaPlayer
        objectName: "mediaPlayer"
        visible: false
        z: 17
        fullWidths: root.designWidthRate * 1440
        fullHeights: root.designHeightRate * 900
        xPressedPosition: fullWidthX + (fullWidth - width) / 2
        yPressedPosition: fullHeightY + (fullHeight - height) / 2
        x: xPressedPosition
        y: yPressedPosition
    }

    PopupWidget {
        id: popupWidget
        anchors.fill: parent
        z: 1800
        onSigCloseAllWidget: root.closeClassroom()
    }
}
