import QtQuick 2.7
import QtQuick.Window 2.2
import CurriculumData 1.0
import ExternalCallChanncel 1.0

// The student's classroom window: the board with its page bar and tools,
// the video panel, the tip bar and the popup layer the board's prompt
// codes drive. Closing it leaves the room and ends the program.
Window {
    id: classroomWindow
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    x: 0
    y: 0
    width: Screen.width
    height: Screen.height + 1
    title: qsTr("学生端教室")
    color: "#f3f6f9"

    property bool fullScreenBoard: false
    // Set by the program once the first frame is out: the board with the
    // lesson's link, the lesson-plan menu and the line tests come after it.
    property bool firstFrameShown: false
    property bool teacherEmpowerment: true
    property bool pagePermission: false
    readonly property var board: boardArea.board
    readonly property real designWidthRate: fullWidths / 1440
    readonly property real designHeightRate: fullHeights / 900
    // The reasons of the detailed rating, once the board delivered them.
    property var unsatisfactoryOptions: null

    // The rating at the end: the detailed one with the reasons, else the simple one.
    function showRating() {
        if (unsatisfactoryOptions) {
            detailedRating.active = true;
            detailedRating.item.resetAllReasonModel(unsatisfactoryOptions);
            detailedRating.item.visible = true;
        } else {
            simpleRating.active = true;
            simpleRating.item.visible = true;
        }
    }

    // A window that never shows a frame still gets its board.
    Timer {
        interval: 2000
        running: !classroomWindow.firstFrameShown
        onTriggered: classroomWindow.firstFrameShown = true
    }

    CurriculumData { id: curriculumData }
    ExternalCallChanncel { id: exitChannel }
    ExternalCallChanncel { id: videoChannel }

    onClosing: popupWidget.endProgram()
    TrailBoardBackground {
        id: boardArea
        made: classroomWindow.firstFrameShown
        // The board may have joined while it was being made (its lesson-plan
        // fetch waits inside): a student already in the room passes the
        // waiting view as the join's code would have.
        onBoardMade: {
            if (curriculumData.justUserOnline("0") === "1")
                popupWidget.setPopupWidget("2");
        }
        x: classroomWindow.fullScreenBoard ? fullWidthX : midWidthX
        y: classroomWindow.fullScreenBoard ? fullHeightY : midHeightY
        width: classroomWindow.fullScreenBoard ? fullWidth : midWidth
        height: classroomWindow.fullScreenBoard ? fullHeight : midHeight
    }

    Image {
        id: fullScreenButton
        objectName: "fullScreenButton"
        x: boardArea.x + boardArea.width - width - 10 * classroomWindow.designWidthRate
        y: boardArea.y + 10 * classroomWindow.designHeightRate
        z: 20
        width: 32 * classroomWindow.designWidthRate
        height: width
        source: classroomWindow.fullScreenBoard ? "qrc:/images/fullscreen_shrink.png" : "qrc:/images/fullscreen_enlarge.png"
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: classroomWindow.fullScreenBoard = !classroomWindow.fullScreenBoard
        }
    }

    ToobarWidget {
        id: toobarWidget
        visible: !classroomWindow.fullScreenBoard
        x: leftWidthX
        y: leftWidthY
        unit: leftMidWidth / 66.0
        board: classroomWindow.board
        popup: popupWidget
        teacherEmpowerment: classroomWindow.teacherEmpowerment
        panels: [brushWidget, eraserWidget, interfaceWidget, pictureWidget, graphicWidget]
        networkView: detectionNetwork
    }

    // The tools' panels, beside the column at their tool's height, each
    // made (its file read too) when its tool first opens it.
    function madePanel(panel) {
        panel.unit = Qt.binding(function() { return toobarWidget.unit; });
        panel.board = Qt.binding(function() { return classroomWindow.board; });
    }
    Loader {
        id: brushWidget
        objectName: "brushPanel"
        active: false
        x: toobarWidget.x + toobarWidget.width + 8 * toobarWidget.unit
        y: toobarWidget.y + toobarWidget.penButton.y
        z: 15
        source: "BrushWidget.qml"
        onLoaded: classroomWindow.madePanel(item)
    }
    Loader {
        id: eraserWidget
        objectName: "eraserPanel"
        active: false
        x: toobarWidget.x + toobarWidget.width + 8 * toobarWidget.unit
        y: toobarWidget.y + toobarWidget.eraserButton.y
        z: 15
        source: "EraserWidget.qml"
        onLoaded: classroomWindow.madePanel(item)
    }
    Loader {
        id: interfaceWidget
        objectName: "expressionPanel"
        active: false
        x: toobarWidget.x + toobarWidget.width + 8 * toobarWidget.unit
        y: toobarWidget.y + toobarWidget.emojiButton.y
        z: 15
        source: "InterfaceWidget.qml"
        onLoaded: classroomWindow.madePanel(item)
    }
    Loader {
        id: pictureWidget
        objectName: "picturePanel"
        active: false
        x: toobarWidget.x + toobarWidget.width + 8 * toobarWidget.unit
        y: toobarWidget.y + toobarWidget.pictureButton.y
        z: 15
        source: "PictureWidget.qml"
        onLoaded: classroomWindow.madePanel(item)
    }
    Loader {
        id: graphicWidget
        objectName: "shapePanel"
        active: false
        x: toobarWidget.x + toobarWidget.width + 8 * toobarWidget.unit
        y: toobarWidget.y + toobarWidget.shapeButton.y
        z: 15
        source: "GraphicWidget.qml"
        onLoaded: classroomWindow.madePanel(item)
    }
    Connections {
        target: brushWidget.item
        function onSendPenColor(penColors) { toobarWidget.handlBrushImageColor(penColors); }
    }
    Connections {
        target: eraserWidget.item
        function onSigSendEraserInfor(types) { toobarWidget.handlEraserImageColor(types); }
    }

    BottomToolbars {
        id: bottomToolbars
        visible: !classroomWindow.fullScreenBoard
        unit: classroomWindow.designHeightRate
        x: boardArea.x + (boardArea.width - width) / 2
        y: classroomWindow.height - height - 10 * classroomWindow.designHeightRate
        board: classroomWindow.board
        popup: popupWidget
        hasTeacherEmpowerment: classroomWindow.teacherEmpowerment
        whetherAllowedClick: classroomWindow.pagePermission
        onTip: tipView.show(text)
    }

    VideoToolBackground {
        id: videoTool
        visible: !classroomWindow.fullScreenBoard
        x: rightWidthX
        y: rightWidthY
        width: rightWidth
        height: rightHeight
        unit: classroomWindow.designHeightRate
        board: classroomWindow.board
        channel: videoChannel
        curriculum: curriculumData
        popup: popupWidget
        exitDialog: tipDropClassroom
        confirmDialog: tipExitClassroomItem
        onStayDialogRequested: {
            stayDialog.active = true;
            stayDialog.item.visible = true;
        }
        onLeaveNotice: {
            leaveNoticeItem.active = true;
            leaveNoticeItem.item.show(headline);
        }
    }

    CloudTipView {
        id: tipView
        anchors { horizontalCenter: boardArea.horizontalCenter; top: boardArea.top; topMargin: 20 }
    }

    PopupWidget {
        id: popupWidget
        anchors.fill: parent
        board: classroomWindow.board
        channel: exitChannel
        curriculum: curriculumData
        onTip: tipView.show(text)
        onFreeMode: classroomWindow.pagePermission = true
        onPagePermissionChanged: classroomWindow.pagePermission = curriculumData.isUserPagePermissions()
        onRatingRequested: classroomWindow.showRating()
    }

    // The two ratings, each made (its file read too) when the lesson's end shows it.
    Loader {
        id: simpleRating
        anchors.centerIn: parent
        active: false
        source: "tips/TipEvaluateWidgetItem.qml"
        onLoaded: {
            item.objectName = "simpleRating";
            item.visible = false;
        }
    }
    Connections {
        target: simpleRating.item
        function onSigEvaluateContents(content, attitude, homework, contentText) {
            simpleRating.item.visible = false;
            classroomWindow.board.setSendTopicContent(content === 1, attitude === 1, homework === 1, contentText);
        }
        function onCloseTheWidget() { popupWidget.endProgram(); }
    }
    Loader {
        id: detailedRating
        anchors.centerIn: parent
        active: false
        source: "tips/TipLessonEvaluationItem.qml"
        onLoaded: {
            item.objectName = "detailedRating";
            item.visible = false;
        }
    }
    Connections {
        target: detailedRating.item
        function onSigSaveStuEvaluation(stuSatisfiedFlag, optionId, otherReason) {
            classroomWindow.board.setSaveStuEvaluationContents(stuSatisfiedFlag, optionId, otherReason);
        }
        function onCloseTheWidget() { popupWidget.endProgram(); }
    }
    // The teacher left student "A" alone: stay to review, or leave.
    Loader {
        id: stayDialog
        anchors.centerIn: parent
        active: false
        source: "tips/TipExitClassroom.qml"
        onLoaded: {
            item.objectName = "stayDialog";
            item.visible = false;
        }
    }
    Connections {
        target: stayDialog.item
        function onStayInclassroom() {
            stayDialog.item.visible = false;
            videoTool.stopClassTimer();
            classroomWindow.pagePermission = true;
        }
        function onLeaveTheclassroom() { popupWidget.endProgram(); }
    }

    // The lesson plan's columns above the board; its service reports a failed
    // plan fetch. It and the line tests come after the first frame.
    Loader {
        id: columnMenu
        anchors { horizontalCenter: boardArea.horizontalCenter; bottom: boardArea.top; bottomMargin: 2 }
        active: classroomWindow.firstFrameShown
        source: "CloudRoomMeun.qml"
        onLoaded: {
            item.popupHost = popupWidget;
            item.teacherEmpowerment = Qt.binding(function() { return classroomWindow.teacherEmpowerment; });
            item.whetherAllowedClick = Qt.binding(function() { return classroomWindow.pagePermission; });
        }
    }

    Loader {
        id: detectionNetwork
        anchors.centerIn: parent
        active: classroomWindow.firstFrameShown
        source: "DetectionNetwork.qml"
        onLoaded: item.board = Qt.binding(function() { return classroomWindow.board; })
    }
    Connections {
        target: detectionNetwork.item
        function onCurrentNetworkStatus(netStatus, netValue) {
            videoTool.networkLevel = netStatus;
            videoTool.pingValue = netValue;
        }
    }

    // The leave dialogs and the leave notice, each made when first shown.
    Loader {
        id: tipDropClassroom
        anchors.centerIn: parent
        active: false
        source: "TipDropClassroom.qml"
        onLoaded: item.board = Qt.binding(function() { return classroomWindow.board; })
    }
    Loader {
        id: leaveNoticeItem
        anchors.centerIn: parent
        active: false
        source: "TipDropClassroomBstudentItem.qml"
    }
    Connections {
        target: leaveNoticeItem.item
        function onConfirmed() { popupWidget.endProgram(); }
    }
    Loader {
        id: tipExitClassroomItem
        anchors.centerIn: parent
        active: false
        source: "TipExitClassroomItem.qml"
        onLoaded: item.popup = popupWidget
    }

    Connections {
        target: classroomWindow.board
        function onSigPromptInterface(interfaces) {
            videoTool.handlPromptInterfaceHandl(interfaces);
            if (interfaces === "62") {
                var allowed = curriculumData.getUserBrushPermissions() === "1";
                // The tip when the teacher's change was about this student.
                if (curriculumData.getAuthType())
                    tipView.show(allowed ? qsTr("老师授权成功!") : qsTr("老师取消授权!"));
                classroomWindow.teacherEmpowerment = allowed;
                return;
            }
            if (interfaces === "61") {
                videoTool.changeChannel();
                return;
            }
            popupWidget.setPopupWidget(interfaces);
        }
        function onSigStartClassTimeData(times) {
            // After the handler is done with "startClass": the rating check
            // waits for the platform, and frames read meanwhile must not land
            // before the start resets the pages.
            Qt.callLater(function() {
                videoTool.startClass(times);
                if (classroomWindow.board.checkReduceLesson())
                    classroomWindow.board.getUnsatisfactoryOptions();
            });
        }
        function onSigGetUnsatisfactoryOptions(optionsData) { classroomWindow.unsatisfactoryOptions = optionsData; }
        function onSigChangeCurrentPage(currentPage) { bottomToolbars.currentPage = currentPage; }
        function onSigChangeTotalPage(totalPage) { bottomToolbars.totalPage = totalPage; }
        function onAutoChangeIpResult(autoChangeIpStatus) { popupWidget.setPopupWidget(autoChangeIpStatus); }
        function onSigGetLessonListFail() { popupWidget.setPopupWidget("getLessonListFail"); }
        function onSigDroppedRoomIds(ids) {
            tipView.show(videoTool.dropTip(curriculumData.isTeacher(ids) === "1", curriculumData.getUserName(ids)));
        }
        function onSigExitRoomIds(ids) {
            if (curriculumData.isTeacher(ids) === "1") {
                videoTool.teacherLeft(curriculumData.getUserName(ids));
            } else {
                var tip = videoTool.exitTip(curriculumData.getUserType(ids), curriculumData.getUserName(ids));
                if (tip !== "")
                    tipView.show(tip);
            }
        }
    }
    Connections {
        target: videoChannel
        function onCreateRoomFail() { popupWidget.setPopupWidget("createRoomFail"); }
    }
}
