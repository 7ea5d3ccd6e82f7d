import QtQuick 2.12
import QtQuick.Window 2.12
import CurriculumData 1.0
import ExternalCallChanncel 1.0
import LuHomeworkManagerAdapter 1.0
import PanDuWriteBoard 1.0
import "Configuration.js" as Cfg
import "board"
import "cloud"
import "tools"
import "tips"
import "players"

// The sit-in classroom's window: the teacher's page and board, the video
// panel with its network row, the page bar, the question views and the class
// tools (display only), the hidden tool bars and line panel, and the close rules.
Window {
    id: mainWindow
    objectName: "mainWindow"
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    width: Screen.width
    height: Screen.height + 1
    color: "#f0f0f0"
    title: "旁听教室"

    property double widthRate: Screen.width * 0.8 / 966.0
    property double heightRate: widthRate / 1.5337
    property double leftMidWidths: leftMidWidth / 66.0
    property bool fullScreenType: false
    property string studentType: curriculumData.getCurrentUserType()
    property int borderShapeLen: Math.min(rightWidthX - midWidth - midWidthX, 10)
    // What the close request of the video panel asks the pop-up view for ("close", "bclose").
    property string closePrompt: ""
    property bool closing: false
    // Names the shared views reach in their window.
    property int coursewareType: 1
    property bool isSynCompletes: false
    readonly property real designWidthRate: fullWidths / 1440
    readonly property real designHeightRate: fullHeights / 900
    readonly property var lessonCommentConfigInfo: cloudViews.lessonCommentConfigInfo

    property alias trailBoard: boardView.trailBoard
    property alias videoPanel: videoPanel
    property alias lineQuality: lineQuality
    property alias writingPad: panDuWriteBoard
    property alias pageBar: bottomToolbars
    property alias cloudViews: cloudViews

    CurriculumData { id: curriculumData }
    ExternalCallChanncel { id: channel }
    LuHomeworkManagerAdapter { id: homeworkManager }

    // Every way out: the board's link first, then the channel and the program.
    function closeClassroom() {
        if (closing)
            return;
        closing = true;
        trailBoard.disconnectSocket();
        channel.closeAlllWidget();
    }

    function requestClose() {
        if (studentType === "A") {
            if (curriculumData.justTeacherOnline()) {
                closePrompt = "close";
                popupWidget.setPopupWidget(closePrompt);
            } else {
                closeClassroom();
            }
        } else {
            closePrompt = "bclose";
            popupWidget.setPopupWidget(closePrompt);
        }
    }

    function setFullScrreen() {
        fullScreenType = !fullScreenType;
        var titled = titleStrip.visible;
        if (fullScreenType) {
            boardView.width = fullWidth;
            boardView.height = fullHeight;
            boardView.x = fullWidthX;
            boardView.y = titled ? titleStrip.height : fullHeightY;
        } else {
            boardView.width = midWidth;
            boardView.height = midHeight;
            boardView.x = midWidthX - 5 * fullWidths / 1440;
            boardView.y = titled ? midHeightYs : midHeightY;
        }
        trailBoard.goPage(bottomToolbars.currentPage - 1);
    }

    onClosing: {
        close.accepted = false;
        closeClassroom();
    }

    Component.onCompleted: {
        videoPanel.networkStatus = trailBoard.getNetworkStatus();
        videoPanel.updateNetworkStatus(3, 3, 0);
        cloudViews.cloudMenu.getLessonCommentConfigInfo();
        trailBoard.setCursorShapeTypes(0);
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

    VideoToolBackground {
        id: videoPanel
        objectName: "videoPanel"
        visible: !mainWindow.fullScreenType
        x: rightWidthX
        y: rightWidthY
        width: rightWidth
        height: rightHeight
        heightRate: mainWindow.heightRate
        curriculum: curriculumData
        toolBar: toolbarsView
        onCloseRequested: mainWindow.requestClose()
        onSigCreatRoomFails: trailBoard.creatRoomFail()
    }

    TrailBoardBackground {
        id: boardView
        objectName: "boardView"
        x: midWidthX - 5 * fullWidths / 1440
        y: midHeightY
        width: midWidth
        height: midHeight
        onCpuRate: videoPanel.cpuRate = rate
        onSigStartClassTimeDatas: {
            videoPanel.setStartClassTimeData(times);
            popupWidget.setPopupWidget("startclass");
        }
        onSigPromptInterfaceHandl: mainWindow.handlPromptInterface(inforces)
        onSigChangeCurrentPages: bottomToolbars.currentPage = currentPage
        onSigChangeTotalPages: bottomToolbars.totalPage = totalPage
        onSigAuthChanges: videoPanel.updateUserAuthorize(userId, up, trail, audio, video)
        onSigMuteChanges: videoPanel.updateMute(userId, muteStatus)
        onSigResetTimerViews: timerView.resetViewData(timerData)
        onSigStartResponders: responderView.resetResponderView(responderData)
        onSigStartRandomSelectViews: {
            if (randomData.type === 3)
                randomSelectionView.visible = false;
            else
                randomSelectionView.randomByGiveData(mainWindow.pickList(), randomData.uid);
        }
        onSigStarAnswerQuestions: cloudViews.starAnswerQuestion(questionData)
        onSigStopAnswerQuestions: cloudViews.stopAnswerQuestion(questionData)
        onSigShowNewCoursewares: cloudViews.showNewCourseware(coursewareData)
        onSigShowNewCoursewareItems: cloudViews.showNewCoursewareItem(coursewareItemData)
        onSigExitRoomIdss: popupWidget.setExitRoomName(curriculumData.getUserType(ids), curriculumData.getUserName(ids))
    }

    function handlPromptInterface(code) {
        videoPanel.handlPromptInterfaceHandl(code);
        popupWidget.setPopupWidget(code);
    }

    // The roster for the random pick, with each user's online state.
    function pickList() {
        var roster = curriculumData.getRosterInfo();
        var out = [];
        for (var i = 0; i < roster.length; ++i) {
            var entry = roster[i];
            out.push({ "userId": entry.userId, "userName": entry.userName,
                       "userOnline": curriculumData.justUserOnline(entry.userId) });
        }
        return out;
    }

    Image {
        id: titleStrip
        objectName: "titleStrip"
        visible: cloudViews.cloudMenu.visible
        x: boardView.x
        y: boardView.y - height
        width: boardView.width
        height: boardView.width / 16
        source: "qrc:/images/pc_fixtitle_bg@2x.png"
    }

    CloudClassViews {
        id: cloudViews
        objectName: "cloudViews"
        x: boardView.x
        y: boardView.y
        width: boardView.width
        height: boardView.height
        widthRate: mainWindow.widthRate
        heightRate: mainWindow.heightRate
        fullScreenType: mainWindow.fullScreenType
        // A composite question grows with its children and scrolls.
        compositeView.followsChildren: true
        trailBoard: boardView.trailBoard
        popupHost: popupWidget
        viewsMadeOnShow: true
    }

    Image {
        id: maxLogo
        objectName: "maxLogo"
        visible: mainWindow.fullScreenType
        source: "qrc:/images/maxlogo.png"
        width: 70 * fullHeights / 900
        height: width * 1.2
        z: 12
    }

    Image {
        id: fullScreenButton
        objectName: "fullScreenButton"
        x: boardView.x + boardView.width - width - 10 * mainWindow.designWidthRate
        y: boardView.y + 10 * mainWindow.designHeightRate
        z: 20
        width: 32 * mainWindow.designWidthRate
        height: width
        source: mainWindow.fullScreenType ? "qrc:/images/fullscreen_shrink.png" : "qrc:/images/fullscreen_enlarge.png"
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: mainWindow.setFullScrreen()
        }
    }

    BottomToolbars {
        id: bottomToolbars
        objectName: "bottomToolbars"
        width: 230 * mainWindow.designWidthRate
        height: 40 * mainWindow.designHeightRate
        x: boardView.x + (boardView.width - width) / 2
        y: mainWindow.height - height - 10 * mainWindow.designHeightRate
        onSigJumpPage: trailBoard.goPage(pages)
        onApplyPage: trailBoard.setApplyPage()
    }

    // The observer has no drawing or board tools: these exist and stay hidden.
    LuDoviRerazToolbarsView {
        id: toolbarsView
        objectName: "toolbarsView"
        visible: false
        x: mainWindow.width - width - 8 * mainWindow.designWidthRate
        anchors.verticalCenter: parent.verticalCenter
        widthRate: mainWindow.widthRate
        heightRate: mainWindow.heightRate
        // Key 6 (network optimisation) opens nothing in this program.
        onSigSendFunctionKey: {}
    }

    ToobarWidget {
        id: toobarWidget
        objectName: "toobarWidget"
        visible: false
        x: leftWidthX
        y: leftWidthY
    }

    TipRosterView {
        id: rosterView
        objectName: "rosterView"
        visible: false
        madeOnShow: true
        anchors.centerIn: parent
        z: 16
        heightRate: mainWindow.heightRate
    }

    // The class tools of the teacher, shown for watching only.
    LuResponderViewForStu {
        id: responderView
        objectName: "responderView"
        visible: false
        madeOnShow: true
        anchors.centerIn: parent
        z: 17
        widthRate: mainWindow.widthRate
        rosterModel: curriculumData
        failedImage: "qrc:/images/responder_failed.png"
        textTops: [62, 80]
        onSigStuStartResponder: trailBoard.sendResponderMsg(2)
    }

    LuTimerView {
        id: timerView
        objectName: "timerView"
        visible: false
        anchors.centerIn: parent
        z: 17
        widthRate: mainWindow.widthRate
        userCanOperation: false
        draggable: false
    }

    LuRandomSelectionView {
        id: randomSelectionView
        objectName: "randomSelectionView"
        visible: false
        madeOnShow: true
        anchors.centerIn: parent
        z: 17
        widthRate: mainWindow.widthRate
        currentUserCanOperation: false
        logsData: true
    }

    DetectionNetwork {
        id: lineQuality
        objectName: "lineQuality"
        width: 240 * fullWidths / 1440
        height: 250 * fullHeights / 900
        anchors.centerIn: boardView
        onSigCurrentNetStatus: videoPanel.updateNetworkStatus(netStatus, netValue, lost)
        onSigSendCurrentNetwork: toobarWidget.networkIcon = parseInt(status)
        onSigSendIpLostDelay: trailBoard.setSigSendIpLostDelay(strList)
        onSigChangeOldIpToNew: trailBoard.setChangeOldIpToNew()
    }

    LuTipNetworkView {
        id: networkTip
        objectName: "networkTip"
        visible: false
        width: rightWidth + 20 * mainWindow.heightRate
        height: 160 * mainWindow.heightRate
        x: mainWindow.width - (rightWidth + 10 * mainWindow.heightRate)
        y: 50 * mainWindow.heightRate
    }

    AudioPlayer {
        id: audioPlayer
        visible: false
    }

    MediaPlayer {
        id: mediaPlayer
        visible: false
        z: 17
        fullWidths: mainWindow.designWidthRate * 1440
        fullHeights: mainWindow.designHeightRate * 900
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
        heightRate: mainWindow.heightRate
        videoStrip: videoPanel
        refreshesVideoFlags: false
        // The observer's notice when the teacher or a taking-part student left.
        dropClassroomBstudentTip.message: "课程暂时中断，请退出"
        dropClassroomBstudentTip.buttonText: "确定"
        dropClassroomBstudentTip.messagePixelSize: 12
        dropClassroomBstudentTip.messageColor: "#3c3c3e"
        dropClassroomBstudentTip.cornerRadius: 10
        lessonCommentConfigInfo: mainWindow.lessonCommentConfigInfo
        tipsMadeOnShow: true
        onSigCloseAllWidget: mainWindow.closeClassroom()
        onSelectWidgetType: trailBoard.selectWidgetType(types)
        onSigSaveStuEvaluations: trailBoard.setSaveStuEvaluationContents(stuSatisfiedFlag, optionId, otherReason)
        onSigStayInclassroom: channel.setStayInclassroom()
        onSigExitRoomName: videoPanel.closeVideo()
        onClassOverView: videoPanel.closeVideo()
    }
}
