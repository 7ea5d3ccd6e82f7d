import QtQuick 2.12

// The line watch, the lesson-plan, homework and network services: silent.
QtObject {
    signal sigCurrentNetworkStatus(int netStatus, int netValue, int lost)
    signal sigSendIpLostDelay(string strList)
    signal sigSendCurrentNetwork(string status)
    signal sigChangeOldIpToNew()
    signal sigSendAddressLostDelayStatues(var list)
    signal sigGetLessonListFail()
    signal sigLessonCommentConfig(var dataArray)
    signal commentConfigInfo(var dataArray)
    signal sigLearningTarget(var dataObjecte)
    signal sigTypicalExample(var dataObjecte)
    signal sigClassroomPractice(var dataObjecte)
    signal sigTeacherSendQuestionData(var findData, var questionData)
    signal uploadStudentAnswerBackData(bool isUpSuccess, var findData, bool isFinished)
    signal sigShowPage(int currentPage, int totalPage)
    signal sigShowAnswerAnalyseView(var findData, var questionData)
    signal sigShowCorrectView(var findData, var questionData)
    signal connectWriteBoardStatus(int codes)
    signal writeBoardClick()
    signal writeBoardDoubleClick()
    function getCurrentConnectServerDelay() { }
    function getAllItemInfor() { }
    function requestSeverPing() { }
    function requestSeverAddress() { }
    function justGetCourseIsSuccess() { return true; }
    function getLessonCommentConfig() { }
}
