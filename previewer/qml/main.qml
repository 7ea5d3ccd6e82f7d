import QtQuick 2.12
import QtQuick.Window 2.12
import "board"
import "video"
import "cloud"
import "WindowRouting.js" as Routing
import "Configuration.js" as Cfg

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
    color: "#eef1f5"

    property bool fullScreen: false
    // Tool sizes are the classroom's, designed for a 1440 x 900 screen.
    readonly property real unit: Math.min(fullWidths / 1440, fullHeights / 900)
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
    // The plan bar's entries: the lesson's plans, or a small-group lesson's
    // courseware and media ({"name", "plan"} or {"name", "courseware", "index"}).
    property var planList: []
    // The columns of the structured plan chosen: {"planId","columnId","name"} each.
    property var columnList: []
    readonly property alias trailBoardBackground: trailBoardBackground
    readonly property alias trailBoard: trailBoardBackground.trailBoard
    readonly property alias detectionNetwork: detectionNetwork
    readonly property alias videoColumn: videoColumn
    readonly property alias popupWidget: popupWidget
    readonly property alias pageBar: pageBar
    readonly property alias toolBar: toolBar
    // Made when first asked for.
    readonly property var workOrderView: workOrderLoader.item
    readonly property var mediaPlayer: playersLoader.item ? playersLoader.item.mediaPlayer : null
    readonly property var audioPlayer: playersLoader.item ? playersLoader.item.audioPlayer : null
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
    // handed to the board as one history reply. The program calls it once
    // its window has shown its first frame.
    property bool lessonShown: false
    function showRecordedLesson() {
        if (lessonShown)
            return;
        lessonShown = true;
        if (!cloudClass) {
            trailBoardBackground.showRecordedTrail("");
            return;
        }
        cloudClass.getLessonList();
        var lessonId = curriculum ? curriculum.curriculumId : "";
        trailBoardBackground.showRecordedTrail(cloudClass.getLessonWriteTrail(lessonId));
    }

    function showPlans(dataArray) {
        var list = [];
        for (var i = 0; i < dataArray.length; ++i) {
            var plan = dataArray[i] || {};
            list.push({ "name": plan.planName !== undefined ? String(plan.planName) : String(plan.id), "plan": plan });
        }
        planList = list;
    }

    // A small-group lesson's courseware list, as the home left it: a media
    // file (type 14, no pages) plays, any other entry is courseware whose
    // pages the adapter keeps under its index.
    function showSmallGroupCourseware(dataArray) {
        var list = [];
        for (var i = 0; i < dataArray.length; ++i) {
            var entry = dataArray[i] || {};
            list.push({ "name": entry.fileName !== undefined ? String(entry.fileName) : String(i), "courseware": entry,
                        "index": i });
        }
        planList = list;
    }

    function isMediaEntry(entry) {
        return Number(entry.type) === 14 && !(entry.images && entry.images.length > 0);
    }

    function choosePlanEntry(entry) {
        if (entry.plan !== undefined) {
            choosePlan(entry.plan);
            return;
        }
        var courseware = entry.courseware;
        if (isMediaEntry(courseware)) {
            var path = String(courseware.path || "");
            var video = /\.(mp4|rmvb|wmv|avi)$/.test(path);
            playMedia(video ? "video" : "audio", "play", path, "0");
            return;
        }
        if (cloudClass)
            cloudClass.getCoursewareList(entry.index);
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
                      "name": String(entries[i].itemName || entries[i].itemId)});
        columnList = bar;
    }

    function chooseColumn(column) {
        trailBoard.selectedMenuCommand(0, parseInt(column.planId), parseInt(column.columnId));
    }

    // The board's codes that the classroom's pop-up set answers, under the
    // keys it knows them by; the other codes show as a short notice.
    readonly property var popupKeys: ({ "0": "0", "88": "80", "lodingCourseFail": "getLessonListFail", "65": "65",
                                        "getLessonListFail": "getLessonListFail" })

    // The lesson's media, as the teacher's commands or the courseware list
    // start, pause and stop them; the players are made at the first.
    function playMedia(avType, controlType, avUrl, startTime) {
        if (!playersLoader.item)
            playersLoader.setSource("PreviewPlayers.qml", { "window": previewWindow });
        Routing.playMedia(avType, controlType, avUrl, startTime, audioPlayer, mediaPlayer);
    }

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
            cloudClass.sigHandoutInfo.connect(function(dataArray) { previewWindow.showPlans(dataArray); });
        if (cloudClass && cloudClass.sigMiniHandoutInfo)
            cloudClass.sigMiniHandoutInfo.connect(function(dataArray) { previewWindow.showSmallGroupCourseware(dataArray); });
        // The plan list could not be had: the classroom's tip says so.
        if (cloudClass && cloudClass.sigLoadLessonFail)
            cloudClass.sigLoadLessonFail.connect(function() { previewWindow.showPrompt("getLessonListFail"); });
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
    }

    // ---- title bar --------------------------------------------------------

    Rectangle {
        id: titleBar
        objectName: "titleBar"
        width: parent.width
        height: Math.round(36 * previewWindow.unit)
        color: "#ffffff"
        z: 3

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: "#e3e6e9"
        }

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
            id: titleText
            objectName: "titleText"
            anchors { left: parent.left; leftMargin: 16 * previewWindow.unit; verticalCenter: parent.verticalCenter }
            text: previewWindow.title + (previewWindow.curriculum ? "  " + previewWindow.curriculum.curriculumName : "")
            color: "#333333"
            font.family: Cfg.font_family
            font.pixelSize: 14 * previewWindow.unit
        }

        // The lesson's plans (or a small-group lesson's courseware and
        // media), then the columns of the structured plan shown.
        Row {
            anchors { left: titleText.right; leftMargin: 24 * previewWindow.unit; verticalCenter: parent.verticalCenter }
            spacing: 8 * previewWindow.unit
            PlanBar {
                id: planBar
                objectName: "planBar"
                prefix: "plan"
                unit: previewWindow.unit
                entries: previewWindow.planList
                onPicked: previewWindow.choosePlanEntry(entry)
            }
            PlanBar {
                id: columnBar
                objectName: "columnBar"
                prefix: "column"
                unit: previewWindow.unit
                entries: previewWindow.columnList
                onPicked: previewWindow.chooseColumn(entry)
            }
        }

        Row {
            anchors { right: parent.right; rightMargin: 10 * previewWindow.unit; verticalCenter: parent.verticalCenter }
            spacing: 10 * previewWindow.unit
            ToolbarButton {
                objectName: "fullScreenButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 26 * previewWindow.unit
                height: width
                restPicture: previewWindow.fullScreen ? "qrc:/images/fullscreen_shrink.png" : "qrc:/images/fullscreen_enlarge.png"
                activePicture: previewWindow.fullScreen ? "qrc:/images/fullscreen_shrink_hover.png"
                                                        : "qrc:/images/fullscreen_enlarge_hover.png"
                onTriggered: previewWindow.setFullScreen(!previewWindow.fullScreen)
            }
            ToolbarButton {
                objectName: "closeButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 24 * previewWindow.unit
                height: width
                restPicture: "qrc:/images/cr_btn_close.png"
                activePicture: "qrc:/images/cr_btn_close_clicked.png"
                onTriggered: previewWindow.closePreview()
            }
        }
    }

    // ---- tool column --------------------------------------------------------

    BoardToolBar {
        id: toolBar
        objectName: "toolBar"
        anchors { left: parent.left; leftMargin: 6 * previewWindow.unit; verticalCenter: parent.verticalCenter }
        unit: previewWindow.unit * 2 / 3
        board: trailBoardBackground.trailBoard
        boardView: trailBoardBackground
        networkIcon: parseInt(previewWindow.networkStatus) || 3
        visible: !previewWindow.fullScreen
        z: 2
        onWorkOrderRequested: previewWindow.openWorkOrder()
        onNetworkRequested: detectionNetwork.open()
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
        // The page bar follows the board; the media of the page shown are asked.
        function onSigChangeCurrentPage(currentPage) {
            pageBar.currentPage = currentPage + 1;
            if (previewWindow.lessonDocs)
                previewWindow.lessonDocs.getVideoNameInfor();
        }
        function onSigChangeTotalPage(totalPage) { pageBar.totalPage = totalPage; }
        function onSigIsCourseWare() { previewWindow.showPrompt("课件页不能删除"); }
    }

    // Every page of the board, as the classroom's page bar reaches them.
    PageBar {
        id: pageBar
        unit: previewWindow.unit
        board: trailBoardBackground.trailBoard
        x: trailBoardBackground.x + (trailBoardBackground.width - width) / 2
        y: Math.min(previewWindow.height - height - 4,
                    trailBoardBackground.y + trailBoardBackground.height
                    + (previewWindow.height - trailBoardBackground.y - trailBoardBackground.height - height) / 2)
        z: 2
        onAtFirstPage: previewWindow.showPrompt("已经到第一页了!")
        onAtLastPage: previewWindow.showPrompt("已经到最后一页了!")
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

    Loader {
        id: playersLoader
        objectName: "players"
        anchors.fill: parent
        z: 17
    }

    Connections {
        target: trailBoard
        ignoreUnknownSignals: true
        function onSigVideoAudioUrl(avType, startTime, controlType, avUrl) {
            previewWindow.playMedia(avType, controlType, avUrl, startTime);
        }
    }

    function openWorkOrder() {
        if (!workOrderLoader.item)
            workOrderLoader.setSource("WorkOrderView.qml", { "lessonDocs": lessonDocs, "loadInfor": loadInfor });
        workOrderLoader.item.open();
    }

    Loader {
        id: workOrderLoader
        anchors.centerIn: parent
        z: 12
    }
    Connections {
        target: workOrderLoader.item
        function onSigSubmitted() { previewWindow.showPrompt("工单已提交"); }
        function onSigPictureFailed() { previewWindow.showPrompt("图片上传失败"); }
    }

    // The classroom's pop-ups; each of their ways out closes the preview.
    PopupWidget {
        id: popupWidget
        objectName: "popupWidget"
        anchors.fill: parent
        z: 20
        onSigCloseAllWidget: previewWindow.closePreview()
        // Most of its tips never show in a preview: each is made at its first showing.
        tipsMadeOnShow: true
        // The previewer enters no room through it: the room-entry wait never shows.
        Component.onCompleted: waitTip.visible = false
    }

    PromptView {
        id: promptView
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 60 }
        z: 11
    }
}
