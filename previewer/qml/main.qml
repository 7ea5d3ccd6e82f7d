import QtQuick 2.12
import QtQuick.Window 2.12
import "board"
import "video"
import "players"
import "cloud"
import "WindowRouting.js" as Routing

// The previewer's window: the recorded lesson on the board, the tool bar,
// the plan menu, the video column, the network view and the prompts.
Window {
    id: previewWindow
    objectName: "previewWindow"
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    readonly property int startWidth: Math.floor(Screen.width * 0.7)
    readonly property int startHeight: Math.floor(startWidth * 655 / 966)
    width: startWidth
    height: startHeight
    x: Math.floor((Screen.width - width) / 2)
    y: Math.floor((Screen.height - height) / 2)
    title: qsTr("查看课件")
    color: "#3c3c3e"

    property bool fullScreen: false
    property string networkStatus: "1"
    property string lastPrompt: ""
    // Types of the lesson-plan and roster services, when the program has them.
    property var curriculum: null
    property var cloudClass: null
    property var externalCall: null
    property var loadInfor: null
    property var lessonDocs: null
    property var homework: null
    // The lesson's audio list from the media list: {"docName","fileUrl"} each.
    property var audioList: []
    property var planList: []
    // The columns of the structured plan chosen: {"planId","columnId","name"} each.
    property var columnList: []
    readonly property alias trailBoardBackground: trailBoardBackground
    readonly property alias trailBoard: trailBoardBackground.trailBoard
    readonly property alias detectionNetwork: detectionNetwork
    readonly property alias videoColumn: videoColumn
    readonly property alias popupWidget: popupWidget
    readonly property alias workOrderView: workOrderView
    readonly property alias questionPreview: questionPreview

    // A registered type made at run time; null (and one log line) when the
    // program does not carry it.
    function optionalObject(type) {
        try {
            return Qt.createQmlObject("import " + type + " 1.0; " + type + " {}", previewWindow, type);
        } catch (e) {
            console.log("main.qml: no " + type);
            return null;
        }
    }

    function setFullScreen(on) {
        fullScreen = on;
        if (on) {
            x = 0;
            y = 0;
            width = Screen.width;
            height = Screen.desktopAvailableHeight - 1;
        } else {
            width = startWidth;
            height = startHeight;
            x = Math.floor((Screen.width - width) / 2);
            y = Math.floor((Screen.height - height) / 2);
        }
    }

    // The board's link first, then the facade uploads the log and ends the program.
    function closePreview() {
        trailBoard.disconnectSocket();
        if (externalCall)
            externalCall.closeAlllWidget();
        else
            Qt.quit();
    }

    // The recorded writing of the lesson: the plan list, then the trail
    // handed to the board as one history reply.
    function showRecordedLesson() {
        if (!cloudClass) {
            trailBoardBackground.showRecordedTrail("");
            return;
        }
        cloudClass.getLessonList();
        var lessonId = curriculum ? curriculum.curriculumId : "";
        trailBoardBackground.showRecordedTrail(cloudClass.getLessonWriteTrail(lessonId));
    }

    // A plain courseware plan shows its pages on the board; a structured one
    // is laid out by the adapter into its columns (with their questions and
    // text pages), which go to the board as a lesson plan and fill the column bar.
    function choosePlan(plan) {
        if (!cloudClass)
            return;
        var planId = plan.planInfo && plan.planInfo.planId !== undefined ? plan.planInfo.planId : plan.id;
        if (plan.planType === 2 || plan.planType === 100) {
            columnList = [];
            questionPreview.hideView();
            cloudClass.getCoursewareList(planId);
            return;
        }
        var lessonId = curriculum ? Number(curriculum.curriculumId) || 0 : 0;
        cloudClass.getErrorReasons(lessonId, planId);
        cloudClass.getIdByColumnInfo(lessonId, planId, plan.planType, plan.planName || "");
    }

    function showColumnMenu(entries) {
        var bar = [];
        for (var i = 0; i < entries.length; ++i)
            bar.push({"planId": String(entries[i].planId), "columnId": String(entries[i].itemId),
                      "name": entries[i].itemName || String(entries[i].itemId)});
        columnList = bar;
    }

    function chooseColumn(column) {
        trailBoard.selectedMenuCommand(0, parseInt(column.planId), parseInt(column.columnId));
    }

    // The board's codes that the classroom's pop-up set answers, under the
    // keys it knows them by; the other codes show as a short notice.
    readonly property var popupKeys: ({ "0": "0", "88": "80", "lodingCourseFail": "getLessonListFail", "65": "65" })

    function showPrompt(text) {
        lastPrompt = text;
        if (popupKeys[text] !== undefined)
            popupWidget.setPopupWidget(popupKeys[text]);
        else
            promptView.show(text);
    }

    onClosing: {
        close.accepted = false;
        closePreview();
    }

    Component.onCompleted: {
        curriculum = optionalObject("CurriculumData");
        cloudClass = optionalObject("LuCloudClassManagerAdapter");
        externalCall = optionalObject("ExternalCallChanncel");
        // The homework service: made once, its operations left to the views that need them.
        homework = optionalObject("LuHomeWorkManagerAdapter");
        if (homework && homework.requestTimerOut)
            homework.requestTimerOut.connect(function() { previewWindow.showPrompt("请求超时"); });
        // The lesson's documents and media, asked once at opening.
        lessonDocs = optionalObject("NetworkAccessManagerInfor");
        if (lessonDocs) {
            lessonDocs.sigVideoName.connect(function(infor) {
                var list = [];
                try {
                    var data = JSON.parse(infor).data || [];
                    for (var i = 0; i < data.length; ++i)
                        list.push({"docName": data[i].docName, "fileUrl": data[i].fileUrl});
                } catch (e) {
                    console.log("main.qml: media list not JSON");
                }
                previewWindow.audioList = list;
            });
            lessonDocs.getCoursewareNameInfor();
            lessonDocs.getVideoNameInfor();
        }
        // Picture uploads: the answer goes to the board unjudged, a failure shows a tip.
        loadInfor = optionalObject("LoadInforMation");
        if (loadInfor) {
            loadInfor.sigSendUrlHttp.connect(function(urls) { trailBoard.upLoadSendUrlHttp(urls); });
            loadInfor.sigUploadFileIamge.connect(function(arrys) { if (!arrys) previewWindow.showPrompt("图片上传失败"); });
        }
        if (cloudClass && cloudClass.sigHandoutInfo)
            cloudClass.sigHandoutInfo.connect(function(dataArray) { previewWindow.planList = dataArray; });
        if (cloudClass && cloudClass.sigCourseware)
            cloudClass.sigCourseware.connect(function(dataStr) { trailBoard.setCourseware(dataStr); });
        if (cloudClass && cloudClass.sigSendHandoutInfo)
            cloudClass.sigSendHandoutInfo.connect(function(plan) {
                if (plan.columns && plan.columns.length > 0)
                    trailBoard.lectureCommand(plan);
            });
        if (cloudClass && cloudClass.sigHandoutMenuInfo)
            cloudClass.sigHandoutMenuInfo.connect(function(entries) { previewWindow.showColumnMenu(entries); });
        if (externalCall && externalCall.sigAisleFinished)
            externalCall.sigAisleFinished.connect(function() {
                trailBoard.setOpenSutdentVideo("");
                trailBoard.setOpenSutdentVideo(curriculum ? curriculum.getIsVideo() : "1");
            });
        if (externalCall && externalCall.createRoomFail)
            externalCall.createRoomFail.connect(function() { previewWindow.showPrompt("createRoomFail"); });
        showRecordedLesson();
    }

    // ---- title bar --------------------------------------------------------

    Rectangle {
        id: titleBar
        objectName: "titleBar"
        width: parent.width
        height: 40
        color: "#2b2b2d"
        z: 3

        MouseArea {
            anchors.fill: parent
            property point pressedAt
            onPressed: pressedAt = Qt.point(mouse.x, mouse.y)
            onPositionChanged: {
                if (!previewWindow.fullScreen) {
                    previewWindow.x += mouse.x - pressedAt.x;
                    previewWindow.y += mouse.y - pressedAt.y;
                }
            }
        }

        Text {
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            text: previewWindow.title + (previewWindow.curriculum ? "  " + previewWindow.curriculum.curriculumName : "")
            color: "#ffffff"
            font.pixelSize: 15
        }

        Row {
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            spacing: 8
            TitleButton {
                objectName: "networkButton"
                label: "网络" + ["", "优", "良", "差"][Math.max(0, Math.min(3, parseInt(previewWindow.networkStatus) || 0))]
                onClicked: detectionNetwork.open()
            }
            TitleButton {
                objectName: "fullScreenButton"
                label: previewWindow.fullScreen ? "还原" : "全屏"
                onClicked: previewWindow.setFullScreen(!previewWindow.fullScreen)
            }
            TitleButton {
                objectName: "closeButton"
                label: "关闭"
                onClicked: previewWindow.closePreview()
            }
        }
    }

    // ---- tool bar ---------------------------------------------------------

    BoardToolBar {
        id: toolBar
        objectName: "toolBar"
        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
        board: trailBoardBackground.trailBoard
        boardView: trailBoardBackground
        z: 2
        onWorkOrderRequested: workOrderView.open()
    }

    // ---- board --------------------------------------------------------------

    // "midWidth" by "midHeight" centred; the full-screen board size in full screen.
    TrailBoardBackground {
        id: trailBoardBackground
        width: previewWindow.fullScreen ? fullWidth * 0.89 : midWidth
        height: previewWindow.fullScreen ? fullHeight * 0.89 : midHeight
    }

    Connections {
        target: trailBoardBackground.trailBoard
        function onSigPromptInterface(interfaces) {
            if (interfaces === "changedWay" && previewWindow.externalCall)
                previewWindow.externalCall.changeChanncel();
            if (interfaces === "61")
                videoColumn.refreshTiles();
            if (interfaces === "68")
                videoColumn.refreshDevices();
            if (interfaces === "StayInclass")
                videoColumn.setStayInclassroom();
            previewWindow.showPrompt(interfaces);
        }
        function onSigCloseAllWidgets() { previewWindow.closePreview(); }
        // The media of the page shown.
        function onSigChangeCurrentPage(currentPage) {
            if (previewWindow.lessonDocs)
                previewWindow.lessonDocs.getVideoNameInfor();
        }
        function onSigIsCourseWare() { previewWindow.showPrompt("courseware pages cannot be deleted"); }
    }

    // ---- plan menu ----------------------------------------------------------

    // The lesson's plans; a plain courseware plan shows its pages on the board.
    Rectangle {
        id: planBar
        objectName: "planBar"
        anchors { left: trailBoardBackground.left; top: titleBar.bottom }
        width: planRow.width + 24
        height: previewWindow.planList.length > 0 ? 36 : 0
        visible: height > 0
        color: "#cc2b2b2d"
        z: 2
        Row {
            id: planRow
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            spacing: 16
            Repeater {
                model: previewWindow.planList
                Text {
                    objectName: "plan" + index
                    text: modelData.planName !== undefined ? modelData.planName : ("" + modelData.id)
                    color: "#ffffff"
                    font.pixelSize: 13
                    MouseArea {
                        anchors.fill: parent
                        onClicked: previewWindow.choosePlan(modelData)
                    }
                }
            }
        }
    }

    // The columns of the structured plan shown; a click turns the board to it.
    Rectangle {
        id: columnBar
        objectName: "columnBar"
        anchors { left: planBar.right; leftMargin: 8; top: titleBar.bottom }
        width: columnRow.width + 24
        height: previewWindow.columnList.length > 0 ? 36 : 0
        visible: height > 0
        color: "#cc2b2b2d"
        z: 2
        Row {
            id: columnRow
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            spacing: 16
            Repeater {
                model: previewWindow.columnList
                Text {
                    objectName: "column" + index
                    text: modelData.name
                    color: "#ffd800"
                    font.pixelSize: 13
                    MouseArea {
                        anchors.fill: parent
                        onClicked: previewWindow.chooseColumn(modelData)
                    }
                }
            }
        }
    }

    // The lesson-plan question of the board's page, over the board.
    QuestionPreview {
        id: questionPreview
        anchors.fill: trailBoardBackground
        z: 1
        board: trailBoardBackground.trailBoard
        cloudClass: previewWindow.cloudClass
        onSigQuestionFailed: previewWindow.showPrompt("题目加载失败")
        onSigCorrected: previewWindow.showPrompt("批改已提交")
    }

    // ---- video column -------------------------------------------------------

    VideoToolBackground {
        id: videoColumn
        objectName: "videoColumn"
        anchors { right: parent.right; rightMargin: 4; top: titleBar.bottom; topMargin: 4 }
        width: 160
        z: 2
        curriculum: previewWindow.curriculum
        board: trailBoardBackground.trailBoard
        channel: previewWindow.externalCall
        visible: !previewWindow.fullScreen
    }

    // ---- network view and prompts ---------------------------------------------

    DetectionNetwork {
        id: detectionNetwork
        width: 420
        height: 360
        anchors.centerIn: parent
        z: 10
        board: trailBoardBackground.trailBoard
        channel: previewWindow.externalCall
        supplierSource: function() { return previewWindow.curriculum ? previewWindow.curriculum.getUserChanncel() : ""; }
        onSigSendCurrentNetwork: previewWindow.networkStatus = status
        onSigChangeOldIpToNew: {
            if (previewWindow.externalCall)
                previewWindow.externalCall.changeChanncel();
        }
    }

    // The lesson's media, as the teacher's commands start, pause and stop them.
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
        fullWidths: Screen.width
        fullHeights: Screen.height
        xPressedPosition: (previewWindow.width - width) / 2
        yPressedPosition: (previewWindow.height - height) / 2
        x: xPressedPosition
        y: yPressedPosition
    }

    Connections {
        target: trailBoard
        ignoreUnknownSignals: true
        function onSigVideoAudioUrl(avType, startTime, controlType, avUrl) {
            Routing.playMedia(avType, controlType, avUrl, startTime, audioPlayer, mediaPlayer);
        }
    }

    WorkOrderView {
        id: workOrderView
        anchors.centerIn: parent
        z: 12
        lessonDocs: previewWindow.lessonDocs
        loadInfor: previewWindow.loadInfor
        onSigSubmitted: previewWindow.showPrompt("工单已提交")
        onSigPictureFailed: previewWindow.showPrompt("图片上传失败")
    }

    // The classroom's pop-ups; each of their ways out closes the preview.
    PopupWidget {
        id: popupWidget
        objectName: "popupWidget"
        anchors.fill: parent
        z: 20
        onSigCloseAllWidget: previewWindow.closePreview()
        // The previewer enters no room through it: the room-entry wait never shows.
        Component.onCompleted: waitTip.visible = false
    }

    PromptView {
        id: promptView
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 60 }
        z: 11
    }
}
