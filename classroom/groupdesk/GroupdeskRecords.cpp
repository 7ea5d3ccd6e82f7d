/*
 * Connects the classroom's shared classes to the process-wide student record, so that they reach
 * it through small interfaces. One adapter object serves three of them and looks the record up at
 * each call, so they see changes made after handOut. The program calls handOutEarly before it
 * fills the record. handOut must wait until the lesson id and the four screen sizes are in the
 * record, because it passes those on once.
 */
#include "GroupdeskRecords.h"

#include "classroom/av/ChannelParams.h"
#include "classroom/core/EngineRecord.h"
#include "classroom/av/ExternalCallChanncel.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/board/LessonEvaluation.h"
#include "classroom/core/LessonValues.h"
#include "classroom/services/LuCloudClassManagerAdapter.h"
#include "classroom/core/RoomState.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/StudentRecord.h"
#include "classroom/core/TemporaryParameter.h"
#include "classroom/board/TrailBoard.h"

namespace {

// Reads and writes the process-wide record at call time, as the classes did
// when they read it themselves.
class RecordAccess final : public TrailBoard::Lesson,
                           public ExternalCallChanncel::Lesson,
                           public LuCloudClassManagerAdapter::Lesson
{
public:
    // Static, so that its address can serve as the accessor of LessonValues. Each call builds a
    // fresh set; a set that is held on to does not follow later changes.
    static LessonValues values()
    {
        const StudentData *r = record();
        LessonValues v;
        v.apiUrl = r->m_apiUrl;
        v.studyUrl = r->m_studyUrl;
        v.lessonId = r->m_lessonId;
        v.teacherId = r->m_teacher.userId;
        v.ownUserId = r->m_self.userId;
        v.apiVersion = r->m_apiVersion;
        v.appVersion = r->m_appVersion;
        v.token = r->m_token;
        v.commentConfig = r->m_lessonCommentConfig;
        return v;
    }

    QString ownUserId() const override { return record()->m_self.userId; }
    QString ownUserType() const override { return record()->m_self.type; }
    QString teacherUserId() const override { return record()->m_teacher.userId; }
    QJsonObject cloudItem() const override { return record()->m_cloudItem; }

    void visitStudentMedia(const QString &userId,
                           const std::function<void(QString &, QString &)> &visit) override
    {
        // Hands out references into the record, so visit can change both states in place. The loop
        // does not stop at the first match, and an unknown id calls nothing.
        for (Student &student : record()->m_student) {
            if (student.userId == userId)
                visit(student.status1, student.status2);
        }
    }

    void setAvRights(const QString &userId, const QString &video, const QString &audio) override
    {
        // The pair's order is video, then audio.
        record()->m_avRights.insert(userId, qMakePair(video, audio));
    }

    void fillChannelParams(ChannelParams &params) override
    {
        StudentData *r = record();
        params.microphoneRight = r->getUserAvRight(r->m_self.userId);
        params.cameraPermission = r->m_cameraAllowed;
        // This userId is m_agoraUid, while the microphone right above is looked up by
        // m_self.userId.
        params.userId = r->m_agoraUid;
        params.roomId = r->m_lessonId;
        params.apiVersion = r->m_apiVersion;
        params.appVersion = r->m_appVersion;
        params.token = r->m_token;
        params.appPath = r->m_appPath;
        params.appName = r->m_appName;
        // This and avRights are pointers into the record, not values: whoever holds params sees
        // later changes and can write to the record through them.
        params.channelLogPath = &r->m_channelLogPath;
        params.avRights = &r->m_avRights;
        params.channelKey = r->m_channelKey;
        params.channelName = r->m_channelName;
    }

    bool teacherOfUid(uint uid, QString *userId) const override
    {
        const Teacher &teacher = record()->m_teacher;
        // On a mismatch userId is left untouched, so a caller must test the result before using
        // it.
        if (uid != uint(teacher.uid))
            return false;
        *userId = teacher.userId;
        return true;
    }

    bool markStudentJoined(uint uid, QString *userId) override
    {
        StudentData *r = record();
        for (Student &student : r->m_student) {
            if (uint(student.uid) != uid)
                continue;
            // Marks the first student with this uid and adds them to the room's users; with no
            // match nothing changes and userId stays as it was.
            student.avJoined = QStringLiteral("1");
            r->addUserInRoom(student.userId);
            *userId = student.userId;
            return true;
        }
        return false;
    }

    bool lessonListEmpty() const override { return record()->m_lessonListEmpty; }
    void setLessonListEmpty(bool empty) override { record()->m_lessonListEmpty = empty; }
    void setLessonCommentConfig(const QJsonArray &config) override { record()->m_lessonCommentConfig = config; }

private:
    static StudentData *record() { return StudentData::gestance(); }
};

} // namespace

void GroupdeskRecords::handOutEarly()
{
    StudentData::handOutToSharedClasses();
}

void GroupdeskRecords::handOut()
{
    handOutEarly();
    // Static because three classes are given its address and use it after this function has
    // returned.
    static RecordAccess access;
    const StudentData *record = StudentData::gestance();
    LessonValues::setAccessor(&RecordAccess::values);
    RoomState::setCurrent(TemporaryParameter::gestance());
    static StudentRecord engineRecord;
    EngineRecord::setCurrent(&engineRecord);
    TrailBoard::setLesson(&access);
    ExternalCallChanncel::setLesson(&access);
    LuCloudClassManagerAdapter::setLesson(&access);
    LessonEvaluation::setEndRequestedHook([] { TemporaryParameter::gestance()->m_endLessonRequested = true; });

    GetOffsetImage *pageImages = GetOffsetImage::getInstance();
    pageImages->setLessonId(record->m_lessonId);
    pageImages->setLayout({record->midWidth, record->midHeight, record->fullWidth, record->fullHeight});
}
