import QtQuick 2.12
import TrailBoard 1.0

// The observer's board view: the teacher's page slice with the shared board
// over it, and the board's signals handed on to the window.
Item {
    id: boardView
    property alias trailBoard: trailBoard
    signal cpuRate(int rate)
    signal sigStartClassTimeDatas(string times)
    signal sigPromptInterfaceHandl(string inforces)
    signal sigChangeCurrentPages(int currentPage)
    signal sigChangeTotalPages(int totalPage)
    signal sigAuthChanges(string userId, int up, int trail, int audio, int video)
    signal sigMuteChanges(string userId, int muteStatus)
    signal sigResetTimerViews(var timerData)
    signal sigStartResponders(var responderData)
    signal sigStartRandomSelectViews(var randomData)
    signal sigStarAnswerQuestions(var questionData)
    signal sigStopAnswerQuestions(var questionData)
    signal sigShowNewCoursewares(var coursewareData)
    signal sigShowNewCoursewareItems(var coursewareItemData)
    signal sigExitRoomIdss(string ids)

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    // The page slice the image provider holds; a new name makes it load again.
    Image {
        id: pageImage
        objectName: "pageImage"
        anchors.fill: parent
        cache: false
        fillMode: Image.Stretch
        source: ""
    }

    Connections {
        target: typeof getOffSetImage === "undefined" ? null : getOffSetImage
        function onReShowOffsetImage(width, height) {
            pageImage.source = (width > 0 && height > 0) ? "image://offsetImage/" + Math.random() : "";
        }
    }

    TrailBoard {
        id: trailBoard
        objectName: "trailBoard"
        anchors.fill: parent
        z: 11
        onSigCPURate: boardView.cpuRate(cpuRate)
        onSigStartClassTimeData: boardView.sigStartClassTimeDatas(times)
        onSigPromptInterface: boardView.sigPromptInterfaceHandl(interfaces)
        onAutoChangeIpResult: boardView.sigPromptInterfaceHandl(autoChangeIpStatus)
        onSigChangeCurrentPage: boardView.sigChangeCurrentPages(currentPage + 1)
        onSigChangeTotalPage: boardView.sigChangeTotalPages(totalPage)
        onSigAuthChange: boardView.sigAuthChanges(userId, up, trail, audio, video)
        onSigMuteChange: boardView.sigMuteChanges(userId, muteStatus)
        onSigResetTimerView: boardView.sigResetTimerViews(timerData)
        onSigStartResponder: boardView.sigStartResponders(responderData)
        onSigStartRandomSelectView: boardView.sigStartRandomSelectViews(randomData)
        onSigStarAnswerQuestion: boardView.sigStarAnswerQuestions(questionData)
        onSigStopAnswerQuestion: boardView.sigStopAnswerQuestions(questionData)
        onSigShowNewCourseware: boardView.sigShowNewCoursewares(coursewareData)
        onSigShowNewCoursewareItem: boardView.sigShowNewCoursewareItems(coursewareItemData)
        onSigExitRoomIds: boardView.sigExitRoomIdss(ids)
    }
}
