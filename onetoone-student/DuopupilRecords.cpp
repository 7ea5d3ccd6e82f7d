/*
 * Links the shared classroom classes to the student's process-wide record. Lesson values and the
 * lesson-list flag go through RecordAccess, which asks the record anew at each call, while
 * GetOffsetImage is given the lesson id and layout as they stand when handOut runs.
 */
#include "DuopupilRecords.h"

#include "classroom/board/GetOffsetImage.h"
#include "classroom/core/LessonValues.h"
#include "LuCloudClassManagerAdapter.h"
#include "StudentData.h"

#include <QJsonArray>

namespace {
using Record = onetoone_student::StudentData;

// Reads and writes the process-wide record at call time.
class RecordAccess final : public ::LuCloudClassManagerAdapter::Lesson
{
public:
    static LessonValues values()
    {
        const Record *r = Record::gestance();
        LessonValues v;
        v.apiUrl = r->m_apiUrl;
        v.studyUrl = r->m_studyUrl;
        v.lessonId = r->m_lessonId;
        v.teacherId = r->m_teacher.userId;
        v.ownUserId = r->m_selfInfo.userId;
        v.apiVersion = r->m_apiVersion;
        v.appVersion = r->m_appVersion;
        v.token = r->m_token;
        // The one value that is not in the record: it is what setLessonCommentConfig stored last,
        // an empty array until then.
        v.commentConfig = access().m_commentConfig;
        return v;
    }
    static RecordAccess &access()
    {
        // Made on first use and kept until the process ends, so the pointer given to the base
        // adapter stays valid.
        static RecordAccess a;
        return a;
    }

    // The lesson-list-failed flag, shared by every adapter of the process.
    bool lessonListEmpty() const override { return Record::gestance()->m_cloudLessonFlag; }
    void setLessonListEmpty(bool empty) override { Record::gestance()->m_cloudLessonFlag = empty; }
    void setLessonCommentConfig(const QJsonArray &config) override { m_commentConfig = config; }

private:
    QJsonArray m_commentConfig;
};
} // namespace

void DuopupilRecords::handOut()
{
    const Record *record = Record::gestance();
    LessonValues::setAccessor(&RecordAccess::values);
    ::LuCloudClassManagerAdapter::setLesson(&RecordAccess::access());

    GetOffsetImage *pageImages = GetOffsetImage::getInstance();
    pageImages->setLessonId(record->m_lessonId);
    pageImages->setLayout({record->midWidth, record->midHeight, record->fullWidth, record->fullHeight});
}
