import QtQuick 2.12
import QtQuick.Window 2.12
import CurriculumData 1.0
import ExternalCallChanncel 1.0

// The sit-in classroom's window: the teacher's page and board, the video
// panel's network row, and the hidden line panel feeding it.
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

    property alias trailBoard: boardView.trailBoard
    property alias videoPanel: videoPanel

    CurriculumData { id: curriculumData }
    ExternalCallChanncel { id: channel }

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
            if (curriculumData.justTeacherOnline())
                closePrompt = "close";
            else
                closeClassroom();
        } else {
            closePrompt = "bclose";
        }
    }

    function setFullScrreen() {
        fullScreenType = !fullScreenType;
        if (fullScreenType) {
            boardView.width = fullWidth;
            boardView.height = fullHeight;
            boardView.x = fullWidthX;
            boardView.y = fullHeightY;
        } else {
            boardView.width = midWidth;
            boardView.height = midHeight;
            boardView.x = midWidthX - 5 * fullWidths / 1440;
            boardView.y = midHeightY;
        }
    }

    onClosing: {
        close.accepted = false;
        closeClassroom();
    }

    Component.onCompleted: {
        videoPanel.updateNetworkStatus(3, 3, 0);
        trailBoard.setCursorShapeTypes(0);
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
        channel: channel
        curriculum: curriculumData
        onCloseRequested: mainWindow.requestClose()
    }

    TrailBoardBackground {
        id: boardView
        objectName: "boardView"
        x: midWidthX - 5 * fullWidths / 1440
        y: midHeightY
        width: midWidth
        height: midHeight
        onCpuRate: videoPanel.cpuRate = rate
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

    DetectionNetwork {
        id: lineQuality
        objectName: "lineQuality"
        width: 240 * fullWidths / 1440
        height: 250 * fullHeights / 900
        anchors.centerIn: boardView
        onSigCurrentNetStatus: videoPanel.updateNetworkStatus(netStatus, netValue, lost)
        onSigSendIpLostDelay: trailBoard.setSigSendIpLostDelay(strList)
        onSigChangeOldIpToNew: trailBoard.setChangeOldIpToNew()
    }
}
