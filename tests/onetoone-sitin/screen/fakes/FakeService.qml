import QtQuick 2.12

// The cloud-class, homework, writing-pad and screenshot services, silent.
QtObject {
    signal sigLessonCommentConfig(var dataArray)
    signal sigLearningTarget(var dataObjecte)
    signal sigTypicalExample(var dataObjecte)
    signal sigClassroomPractice(var dataObjecte)
    signal sigTeacherSendQuestionData(var findData, var questionData)
    signal uploadStudentAnswerBackData(bool isUpSuccess, var findData, bool isFinished)
    signal sigShowPage(int currentPage, int totalPage)
    signal sigShowAnswerAnalyseView(var findData, var questionData)
    signal sigShowCorrectView(var findData, var questionData)
    signal sigGetLessonListFail()
    signal connectWriteBoardStatus(int codes)
    signal writeBoardClick()
    signal writeBoardDoubleClick()
    signal sigSendScreenshotName(string paths)
    function getLessonCommentConfig() { probe.push("getLessonCommentConfig"); }
    function grabImage(item) { probe.push("grabImage"); }
}
