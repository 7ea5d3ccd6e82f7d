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
    color: "#3c3c3e"

    property bool fullScreenBoard: false
    property bool teacherEmpowerment: true
    property bool pagePermission: false
    readonly property var board: boardArea.board

    CurriculumData { id: curriculumData }
    ExternalCallChanncel { id: exitChannel }
    ExternalCallChanncel { id: videoChannel }

    onClosing: popupWidget.endProgram()

    TrailBoardBackground {
        id: boardArea
        x: classroomWindow.fullScreenBoard ? fullWidthX : midWidthX
        y: classroomWindow.fullScreenBoard ? fullHeightY : midHeightY
        width: classroomWindow.fullScreenBoard ? fullWidth : midWidth
        height: classroomWindow.fullScreenBoard ? fullHeight : midHeight
    }

    ToobarWidget {
        id: toobarWidget
        anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
        board: classroomWindow.board
        popup: popupWidget
        teacherEmpowerment: classroomWindow.teacherEmpowerment
    }

    BottomToolbars {
        id: bottomToolbars
        anchors { left: boardArea.left; right: boardArea.right; top: boardArea.bottom }
        board: classroomWindow.board
        popup: popupWidget
        hasTeacherEmpowerment: classroomWindow.teacherEmpowerment
        whetherAllowedClick: classroomWindow.pagePermission
        onTip: tipView.show(text)
    }

    Rectangle {
        id: fullScreenButton
        anchors { right: boardArea.right; bottom: boardArea.top; bottomMargin: 6 }
        width: 28; height: 28; radius: 4
        color: "#5a5a5e"
        MouseArea { anchors.fill: parent; onClicked: classroomWindow.fullScreenBoard = !classroomWindow.fullScreenBoard }
    }

    VideoToolBackground {
        id: videoTool
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: rightWidth
        board: classroomWindow.board
        channel: videoChannel
        curriculum: curriculumData
        popup: popupWidget
        exitDialog: tipDropClassroom
        confirmDialog: tipExitClassroomItem
        onStayDialogRequested: popupWidget.show("stay", qsTr("您可以留在教室回顾或预习一下本课程内容"))
        onLeaveNotice: leaveNoticeItem.show(headline)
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
    }

    // The lesson plan's columns above the board; its service reports a failed plan fetch.
    CloudRoomMeun {
        id: columnMenu
        anchors { horizontalCenter: boardArea.horizontalCenter; bottom: boardArea.top; bottomMargin: 2 }
        popupHost: popupWidget
        teacherEmpowerment: classroomWindow.teacherEmpowerment
        whetherAllowedClick: classroomWindow.pagePermission
    }

    DetectionNetwork { id: detectionNetwork; anchors.centerIn: parent; board: classroomWindow.board }

    TipDropClassroom { id: tipDropClassroom; anchors.centerIn: parent; board: classroomWindow.board }
    TipDropClassroomBstudentItem { id: leaveNoticeItem; anchors.centerIn: parent; onConfirmed: popupWidget.endProgram() }
    TipExitClassroomItem { id: tipExitClassroomItem; anchors.centerIn: parent; popup: popupWidget }

    Connections {
        target: classroomWindow.board
        function onSigPromptInterface(interfaces) {
            if (interfaces === "62") {
                var allowed = curriculumData.getUserBrushPermissions() === "1";
                if (allowed !== classroomWindow.teacherEmpowerment)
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
        function onSigStartClassTimeData(times) { videoTool.startClass(); }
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
