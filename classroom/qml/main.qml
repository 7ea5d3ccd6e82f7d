import QtQuick 2.12
import QtQuick.Window 2.2
import LuNetworkManagerAdapert 1.0
import PanDuWriteBoard 1.0
import LuQosApiMannager 1.0
import LuHomeworkManagerAdapter 1.0
import CurriculumData 1.0
import ExternalCallChanncel 1.0
import "Configuration.js" as Cfg
import "WindowRouting.js" as Routing
import "board"
import "cloud"
import "tools"
import "tips"
import "video"
import "players"

// The classroom's only window: board, video strip, tool bars, class tools,
// cloud-class views, players and the popup layer, and the routing of their
// signals. The views reach the names of this file's root (coursewareType,
// isSynCompletes, heightRate ...) and the ids listed below by name.
Window {
    id: mainView
    objectName: "classroomWindow"

    flags: Qt.Window | Qt.FramelessWindowHint
    visible: true
    width: Screen.width
    height: Screen.height + 1
    title: "学生端教室"
    color: "#eef1f5"

    // Tool sizes are designed for a 966-pixel-wide area.
    property double widthRate: Screen.width * 0.8 / 966.0
    property double heightRate: widthRate / 1.5337
    property double leftMidWidths: leftMidWidth / 66.0
    property int borderShapeLen: Math.min(10, rightWidthX - midWidth - midWidthX)
    property bool fullScreenType: false
    property string studentType: curriculumData.getCurrentUserType()
    property bool toolBarIsCanClick: cloudViews.questionViewShowing
    property int coursewareType: 1
    property int currentCourwareType: 1
    property var lessonCommentConfigInfo: cloudViews.lessonCommentConfigInfo
    property bool isSynCompletes: false
    // The views that follow the student's page right.
    readonly property var pageControls: [bottomToolbars, cloudViews.cloudMenu, cloudViews.answerPanel]

    // The screen values under names the views can be handed explicitly.
    readonly property real designWidthRate: fullWidths / 1440
    readonly property real designHeightRate: fullHeights / 900

    // Views the board view and the cloud layer reach by name.
    readonly property var cloudRoomMenu: cloudViews.cloudMenu
    readonly property var cloudTipView: cloudViews.cloudTip
    readonly property var cloudModifyPageView: cloudViews.correctionBar
    readonly property var modifyHomework: cloudViews.correctionView
    readonly property var knowledgesView: cloudViews.knowledgesView

    Component.onCompleted: {
        // "进入教室中…" until the room is entered; the popup host hides itself
        // when it is completed, so this waits for every child to be done.
        Qt.callLater(function () { popupWidget.visible = true; });
        videoToolBackground.networkStatus = trailBoardBackground.getNetworkStatus();
        trailBoardBackground.setCursorShapeType(0);
        networkManager.setNetIp(curriculumData.getCurrentIp());
    }

    onClosing: closeClassroom()

    // ---- window functions ----

    function closeClassroom() {
        trailBoardBackground.disconnectSockets();
        externalCallChanncel.closeAlllWidget();
    }

    function setFullScrreen(full) {
        var g = Routing.boardGeometry(full, titleStrip.visible ? titleStrip.height : 0, {
            fullWidth: fullWidth, fullHeight: fullHeight, fullWidthX: fullWidthX, fullHeightY: fullHeightY,
            midWidth: midWidth, midHeight: midHeight, midWidthX: midWidthX, midHeightY: midHeightY,
            midHeightYs: midHeightYs, fullWidths: fullWidths
        });
        trailBoardBackground.width = g.width;
        trailBoardBackground.height = g.height;
        trailBoardBackground.x = g.x;
        trailBoardBackground.y = g.y;
        trailBoardBackground.jumpToPage(bottomToolbars.currentPage - 1);
    }

    function getQuestionItems(questionData) {
        cloudViews.showQuestion(questionData);
    }

    // The question views give way; the board view sets the column menu itself.
    function hideNewCursorView() {
        cloudViews.hideQuestionView(true);
    }

    function handlPromptInterface(code) {
        Routing.promptInterface(code, {
            popup: popupWidget, videoStrip: videoToolBackground, toolbar: toobarWidget,
            pageControls: pageControls, roster: curriculumData
        });
    }

    // Keys of the small-group tool bar and of the one-to-one tool column.
    function handlToolbarKey(keys) {
        Routing.toolbarKey(keys, {
            board: trailBoardBackground, brush: brushWidget, eraser: eraserWidget, feedback: tipFeedbackView,
            get roster() { return mainView.rosterWindow(); },
            rosterModel: curriculumData, toolColumn: toobarWidget,
            fold: function () { foldToolbar.start(); }
        });
    }

    function rosterWindow() {
        rosterLoader.active = true;
        return rosterLoader.item;
    }

    function handlToobarKey(keys) {
        Routing.toolColumnKey(keys, [brushWidget, eraserWidget, interfaceWidget, pictureWidget, graphicWidget]);
    }

    // The teacher's "auth" for the own user tells the student whether the
    // brush was granted or taken: the board view's own tip for it waits on a
    // roster flag that this program never sets.
    Connections {
        id: ownBrushTip
        property bool granted: false
        target: trailBoardBackground.trailBoard
        function onSigAuthChange(userId, up, trail, audio, video, isSynComplete) {
            if (!isSynComplete || userId !== curriculumData.getCurrentUserId())
                return;
            var now = Number(trail) !== 0;
            if (now === ownBrushTip.granted)
                return;
            ownBrushTip.granted = now;
            trailBoardBackground.showTip(now ? "老师授权成功!" : "老师取消授权!");
        }
        // The start of the class clears every right.
        function onSigClassBegin() { ownBrushTip.granted = false; }
    }

    // ---- children, bottom to top ----

    Image {
        id: background
        anchors.fill: parent
        fillMode: Image.Tile
        source: "qrc:/doviRerazImage/backgrundImg.png"
    }

    Image {
        id: fullScreenLogo
        visible: mainView.fullScreenType
        x: 8 * mainView.designWidthRate
        y: 15 * mainView.designHeightRate
        width: 70 * mainView.designWidthRate
        height: width * 1.2
        fillMode: Image.PreserveAspectFit
        source: "qrc:/images/maxlogo.png"
    }

    LuNetworkManagerAdapert {
        id: networkManager
        onSigNetworkInfo: videoToolBackground.updateNetworkInfo(netType, delay, lossRate, cpuRate)
    }

    PanDuWriteBoard {
        id: panDuWriteBoard
        onConnectWriteBoardStatus: {
            if (codes === 3)
                cloudViews.cloudTip.setBreakWriteBoard();
        }
        onWriteBoardClick: bottomToolbars.setNextPage()
        onWriteBoardDoubleClick: bottomToolbars.setPrePage()
    }

    LuQosApiMannager {
        id: qosApiMannager
    }

    LuHomeworkManagerAdapter {
        id: homeworkManager
    }

    CurriculumData {
        id: curriculumData
    }

    ExternalCallChanncel {
        id: externalCallChanncel
    }

    TrailBoardBackground {
        id: trailBoardBackground
        objectName: "trailBoardBackground"
        width: midWidth
        height: midHeight
        x: (mainView.width - width) / 2
        y: mainView.height - height - 5 * mainView.heightRate

        onSigPromptInterfaceHandl: mainView.handlPromptInterface(inforces)
        onSigInterNetworks: videoToolBackground.networkStatus = netStatus
        onSigStartClassTimeDatas: {
            brushWidget.setPenColor();
            brushWidget.setPenWidth();
            videoToolBackground.setStartClassTimeData(times);
            popupWidget.setPopupWidget("startclass");
            Routing.setPageRights(mainView.pageControls, curriculumData.isUserPagePermissions());
        }
        onSigVideoAudioUrls: Routing.playMedia(avType, controlType, avUrl, startTime, audioPlayer, mediaPlayer)
        onSigChangeCurrentPages: {
            bottomToolbars.currentPage = currentPage;
            cloudViews.correctionBar.visible = false;
        }
        onSigChangeTotalPages: bottomToolbars.totalPage = totalPage
        onSigSendCoursewareErrorToServer: setSigSendIpLostDelays(errorText)
        onSendExitRoomName: popupWidget.setExitRoomName(types, cname)
        onSigGetUnsatisfactoryOptionsT: popupWidget.upTipEvaluateWidgetItem(optionsData)
        onSigGetLessonListFails: cloudViews.getLessonListFail()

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
    }

    Image {
        id: titleStrip
        objectName: "titleStrip"
        visible: cloudViews.cloudMenu.visible
        x: trailBoardBackground.x
        y: trailBoardBackground.y - height
        width: trailBoardBackground.width
        height: trailBoardBackground.width / 16
        source: "qrc:/images/pc_fixtitle_bg@2x.png"

        Text {
            anchors.centerIn: parent
            text: cloudViews.menuTitle
            color: "#ff5000"
            font.family: Cfg.font_family
            font.pixelSize: parent.height * 0.4
        }
    }

    CloudClassViews {
        id: cloudViews
        x: trailBoardBackground.x
        y: trailBoardBackground.y
        width: trailBoardBackground.width
        height: trailBoardBackground.height
        widthRate: mainView.widthRate
        heightRate: mainView.heightRate
        fullScreenType: mainView.fullScreenType
        teacherEmpowerment: toobarWidget.teacherEmpowerment
        trailBoard: trailBoardBackground
        popupHost: popupWidget
        viewsMadeOnShow: true
        onSigBoardVisible: trailBoardBackground.visible = visible
        onSigBottomToolbarVisible: bottomToolbars.visible = visible
    }

    BottomToolbars {
        id: bottomToolbars
        visible: false
        width: 230 * mainView.designWidthRate
        height: 40 * mainView.designHeightRate
        x: 612 * mainView.designWidthRate + 20 * mainView.designHeightRate
        y: mainView.height - height - 10 * mainView.designHeightRate
        onSigJumpPage: trailBoardBackground.jumpToPage(pages)
        onApplyPage: trailBoardBackground.setApplyPage()
        onAtLastPage: trailBoardBackground.setLastPageRemind()
        onAtFirstPage: trailBoardBackground.setFirstPageRemind()
    }

    VideoToolBackground {
        id: videoToolBackground
        objectName: "videoToolBackground"
        visible: !mainView.fullScreenType
        x: 0
        y: 0
        width: mainView.width
        height: Math.max(0, trailBoardBackground.y - 5 * mainView.heightRate)
        fullWidths: mainView.designWidthRate * 1440
        fullHeights: mainView.designHeightRate * 900
        heightRate: mainView.heightRate
        boardView: trailBoardBackground
        toolBar: toolbarsView
        rosterView: rosterLoader.item
        qosApi: qosApiMannager
        isSynCompletes: mainView.isSynCompletes
        onSigCloseWidget: {
            var key = Routing.closeRequest(mainView.studentType, curriculumData.justTeacherOnline());
            if (key === "")
                mainView.closeClassroom();
            else
                popupWidget.setPopupWidget(key);
        }
        onSigCreatRoomFails: trailBoardBackground.createRoomFail()
    }

    Image {
        id: fullScreenButton
        objectName: "fullScreenButton"
        visible: false
        x: trailBoardBackground.x + trailBoardBackground.width - width - 10 * mainView.designWidthRate
        y: trailBoardBackground.y + 10 * mainView.designHeightRate
        z: 20
        width: 32 * mainView.designWidthRate
        height: width
        source: (mainView.fullScreenType ? "qrc:/images/fullscreen_shrink" : "qrc:/images/fullscreen_enlarge")
                + (fullScreenArea.containsMouse ? "_hover.png" : ".png")

        MouseArea {
            id: fullScreenArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                mainView.fullScreenType = !mainView.fullScreenType;
                mainView.setFullScrreen(mainView.fullScreenType);
            }
        }
    }

    LuDoviRerazToolbarsView {
        id: toolbarsView
        objectName: "toolbarsView"
        property real restX: mainView.width - width - 8 * mainView.designWidthRate
        x: restX
        anchors.verticalCenter: parent.verticalCenter
        widthRate: mainView.widthRate
        heightRate: mainView.heightRate
        onSigSendFunctionKey: mainView.handlToolbarKey(keys)
    }

    SequentialAnimation {
        id: foldToolbar
        NumberAnimation { target: toolbarsView; property: "x"; to: mainView.width; duration: 500 }
        ScriptAction { script: expandHandle.visible = true }
    }

    SequentialAnimation {
        id: expandToolbar
        ScriptAction { script: expandHandle.visible = false }
        NumberAnimation { target: toolbarsView; property: "x"; to: toolbarsView.restX; duration: 500 }
    }

    Image {
        id: expandHandle
        objectName: "expandHandle"
        visible: false
        x: mainView.width - width
        anchors.verticalCenter: parent.verticalCenter
        width: 24 * mainView.heightRate
        height: 64 * mainView.heightRate
        source: "qrc:/images/toolbar_expand.png"

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: expandToolbar.start()
        }
    }

    TipFeedbackView {
        id: tipFeedbackView
        visible: false
        madeOnShow: true
        anchors.centerIn: parent
        z: 16
        onSigFeedbackInfo: {
            curriculumData.addFeedbackInfo(feedbackTest);
            tipFeedbackView.visible = false;
        }
    }

    // Made on its first opening: each opening refills its rows from the roster model,
    // so the updates it would have had while hidden change nothing.
    Loader {
        id: rosterLoader
        active: false
        anchors.centerIn: parent
        z: 16
        sourceComponent: TipRosterView {
            visible: false
            heightRate: mainView.heightRate
        }
    }

    // What the board view calls on the roster window, once it is made.
    QtObject {
        id: rosterView
        function resetStatus() {
            if (rosterLoader.item)
                rosterLoader.item.resetStatus();
        }
        function updateUserAuth(userId, up, trail, audio, video) {
            if (rosterLoader.item)
                rosterLoader.item.updateUserAuth(userId, up, trail, audio, video);
        }
        function updateReward(userId) {
            if (rosterLoader.item)
                rosterLoader.item.updateReward(userId);
        }
    }

    ToobarWidget {
        id: toobarWidget
        visible: false
        x: leftWidthX
        y: leftWidthY
        onSigSendFunctionKey: mainView.handlToobarKey(keys)
        onNoSelectPower: popupWidget.setPopupWidget("noselectpower")

        // Question views cover the tool column.
        MouseArea {
            anchors.fill: parent
            visible: mainView.toolBarIsCanClick
            z: 100
        }
    }

    // The pen and eraser panels open from the small-group tool bar, beside it.
    BrushWidget {
        id: brushWidget
        x: toolbarsView.restX - width - 8 * mainView.heightRate
        y: toolbarsView.y + 52 * 2 * mainView.heightRate
        z: 15
        onSendPenColor: {
            trailBoardBackground.setPenColors(penColors);
            toobarWidget.handlBrushImageColor(penColors);
        }
        onSendPenWidth: trailBoardBackground.changeBrushSizes(penWidths)
    }

    EraserWidget {
        id: eraserWidget
        x: toolbarsView.restX - width - 8 * mainView.heightRate
        y: toolbarsView.y + 52 * 3 * mainView.heightRate
        z: 15
        onSigClearsCreeon: trailBoardBackground.setClearCreeon(types, bottomToolbars.currentPage, bottomToolbars.totalPage)
        onSigSendEraserInfor: {
            trailBoardBackground.setCursorShapeType(types);
            toobarWidget.handlEraserImageColor(types);
            trailBoardBackground.setEraserSize(eraserWidget.eraserSize);
        }
    }

    InterfaceWidget {
        id: interfaceWidget
        x: toobarWidget.x + toobarWidget.width
        y: toobarWidget.y + 160 * mainView.heightRate
        z: 15
        onSigSendHttpsUrl: trailBoardBackground.setInterfaceUrl(urls)
    }

    PictureWidget {
        id: pictureWidget
        x: toobarWidget.x + toobarWidget.width
        y: toobarWidget.y + 210 * mainView.heightRate
        z: 15
        onSigUpLoadPicture: trailBoardBackground.setUpLoadPicture()
        onSigScreenShotPicture: trailBoardBackground.setScreenShotPicture()
    }

    GraphicWidget {
        id: graphicWidget
        x: toobarWidget.x + toobarWidget.width
        y: toobarWidget.y + 260 * mainView.heightRate
        z: 15
        onSigPolygon: trailBoardBackground.setDrawPolygon(polygons)
    }

    LuResponderViewForStu {
        id: responderView
        visible: false
        madeOnShow: true
        anchors.centerIn: parent
        z: 17
        widthRate: mainView.widthRate
        rosterModel: curriculumData
        qosApi: qosApiMannager
        onSigStuStartResponder: {
            qosApiMannager.clickStuResponder();
            trailBoardBackground.sendResponderMsg(2, curriculumData.getUserName("0"));
        }
    }

    LuTimerView {
        id: timerView
        visible: false
        anchors.centerIn: parent
        z: 17
        widthRate: mainView.widthRate
        userCanOperation: false
    }

    LuRandomSelectionView {
        id: randomSelectionView
        visible: false
        madeOnShow: true
        anchors.centerIn: parent
        z: 17
        widthRate: mainView.widthRate
        currentUserCanOperation: false
    }

    AudioPlayer {
        id: audioPlayer
        visible: false
    }

    MediaPlayer {
        id: mediaPlayer
        visible: false
        z: 17
        fullWidths: mainView.designWidthRate * 1440
        fullHeights: mainView.designHeightRate * 900
        xPressedPosition: fullWidthX + (fullWidth - width) / 2
        yPressedPosition: fullHeightY + (fullHeight - height) / 2
        x: xPressedPosition
        y: yPressedPosition
    }

    PopupWidget {
        id: popupWidget
        objectName: "popupWidget"
        anchors.fill: parent
        z: 1800
        heightRate: mainView.heightRate
        videoStrip: videoToolBackground
        leaveButton: videoToolBackground.leaveButton
        lessonCommentConfigInfo: mainView.lessonCommentConfigInfo
        tipsMadeOnShow: true
        onSigCloseAllWidget: mainView.closeClassroom()
        onSelectWidgetType: trailBoardBackground.setSelectWidgetType(types)
        onSigEvaluateContent: trailBoardBackground.sendEvaluateContent(contentText, attitude, homework, contentTexts)
        onSigSaveStuEvaluations: trailBoardBackground.saveStuEvaluationContents(stuSatisfiedFlag, optionId, otherReason)
        onSigStayInclassroom: {
            trailBoardBackground.setStayInclassroom();
            videoToolBackground.setStayInclassroom();
        }
        onSigExitRoomName: videoToolBackground.closeVideo()
        onSigEndLesson: trailBoardBackground.setEndLesson()
        onClassOverView: {
            videoToolBackground.closeVideo();
            videoToolBackground.classOverViewReset();
        }
    }
}
