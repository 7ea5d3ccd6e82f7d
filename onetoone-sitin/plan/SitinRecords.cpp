/*
 * Connects the shared classroom services to the sit-in lesson record. One process-wide object
 * stands between them: values() copies the StudentData fields afresh at each call, so later
 * changes to the record need no second hand-out. The comment configuration is the one value kept
 * here, stored through the object and read back by values().
 */
#include "SitinRecords.h"

#include "classroom/services/LuCloudClassManagerAdapter.h"
#include "classroom/core/LessonValues.h"
#include "onetoone-sitin/core/StudentData.h"

#include <QJsonArray>

namespace onetoone_sitin {

namespace {

class RecordAccess final : public ::LuCloudClassManagerAdapter::Lesson
{
public:
    static RecordAccess &access()
    {
        static RecordAccess a;
        return a;
    }

    static LessonValues values()
    {
        const StudentData *r = StudentData::gestance();
        LessonValues v;
        v.apiUrl = r->m_apiUrl;
        v.studyUrl = r->m_studyUrl;
        v.lessonId = r->m_lessonId;
        v.teacherId = r->m_teacher.userId;
        v.ownUserId = r->m_selfInfo.userId;
        v.apiVersion = r->m_apiVersion;
        v.appVersion = r->m_appVersion;
        v.token = r->m_token;
        // Taken from the shared object because this function is static; an empty array until
        // setLessonCommentConfig() has been called.
        v.commentConfig = access().m_commentConfig;
        return v;
    }

    // Set while the lesson list failed to load, for every adapter of the process.
    bool lessonListEmpty() const override { return StudentData::gestance()->m_cloudLessonFlag; }
    void setLessonListEmpty(bool empty) override { StudentData::gestance()->m_cloudLessonFlag = empty; }
    void setLessonCommentConfig(const QJsonArray &config) override { m_commentConfig = config; }

private:
    QJsonArray m_commentConfig;
};

} // namespace

void SitinRecords::handOut()
{
    // Both registrations refer to the same RecordAccess, so a configuration stored through one is
    // seen through the other.
    LessonValues::setAccessor(&RecordAccess::values);
    ::LuCloudClassManagerAdapter::setLesson(&RecordAccess::access());
}

} // namespace onetoone_sitin
