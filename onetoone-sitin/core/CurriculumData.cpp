/*
 * Answers the screen's questions by reading two shared objects on the spot: the lesson record for
 * people, lesson facts and who is in the room, and the run-time state for rights, times and
 * requests in progress. A lookup by user id tests the own user, the teacher and the student list
 * as separate places, because the record leaves the own user out of that list. Several yes/no
 * answers leave as the texts "1" and "0", others as bool. The file-local helpers fetch the two
 * objects anew at each use, so a record installed later is picked up.
 */
#include "CurriculumData.h"

#include "classroom/core/SettingFile.h"
#include "StudentData.h"
#include "TemporaryParameter.h"

namespace onetoone_sitin {

namespace {
StudentData *record()
{
    return StudentData::gestance();
}

TemporaryParameter *state()
{
    return TemporaryParameter::gestance();
}

// The status map holds a pair for a user: the first text is the camera's, the second the one
// getUserPhone returns. A user with no entry reads as "1" for both.
QString mediaText(const QString &userId, bool camera)
{
    const auto &status = record()->m_userStatus;
    const auto it = status.constFind(userId);
    if (it == status.constEnd())
        return QStringLiteral("1");
    return camera ? it->first : it->second;
}
} // namespace

CurriculumData::CurriculumData(QObject *parent) : QObject(parent) {}

// Turns the screen's "0" into the own user's real id before a lookup in the room list or the
// status map. With own id "57", "0" becomes "57" and "81" stays "81".
QString CurriculumData::resolved(const QString &userId)
{
    return userId == QLatin1String("0") ? record()->m_selfInfo.userId : userId;
}

QString CurriculumData::studentNameOf(const QString &userId, bool typeA)
{
    for (const Student &s : qAsConst(record()->m_studentList)) {
        // An empty id names nobody: without the check, an unset request id would match a student
        // entry whose own id is empty.
        if (s.userId == userId && !userId.isEmpty() && (!typeA || s.type == QLatin1String("A")))
            return s.userName;
    }
    return QString();
}

QString CurriculumData::getUserName(QString userId)
{
    const StudentData *d = record();
    if (userId == QLatin1String("0"))
        return d->m_selfInfo.userName;
    // The teacher's id can be empty before a lesson is read; without the first test an empty user
    // id would then be answered with the teacher's data.
    if (!userId.isEmpty() && userId == d->m_teacher.userId)
        return d->m_teacher.userName;
    return studentNameOf(userId);
}

// The list goes out through the signal, not as a return value, and holds the same ids as the
// listAllUserId property.
void CurriculumData::getListAllUserId()
{
    emit sigListAllUserId(listAllUserId());
}

QString CurriculumData::getUserUrl(QString userId)
{
    const StudentData *d = record();
    if (userId == QLatin1String("0"))
        return d->m_selfInfo.headImage;
    if (!userId.isEmpty() && userId == d->m_teacher.userId)
        return d->m_teacher.headImage;
    for (const Student &s : d->m_studentList) {
        if (s.userId == userId)
            return s.headImage;
    }
    return QString();
}

QString CurriculumData::justUserOnline(QString userId)
{
    return record()->m_usersInRoom.contains(resolved(userId)) ? QStringLiteral("1") : QStringLiteral("0");
}

QString CurriculumData::getIsVideo()
{
    return state()->m_videoType;
}

QString CurriculumData::isTeacher(QString userId)
{
    return !userId.isEmpty() && userId == record()->m_teacher.userId ? QStringLiteral("1") : QStringLiteral("0");
}

QString CurriculumData::getUserBrushPermissions()
{
    return state()->m_brushRight;
}

// A user without an entry, or with a stored text other than "1", gets "0", so the caller sees just
// these two texts.
QString CurriculumData::getUserIdBrushPermissions(QString userId)
{
    return state()->m_brushRights.value(userId) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
}

// The teacher is tested before the own user, so when both have the same id the answer is "TEA" and
// not the stored own type. An id found nowhere gives an empty text.
QString CurriculumData::getUserType(QString userId)
{
    const StudentData *d = record();
    if (!userId.isEmpty() && userId == d->m_teacher.userId)
        return QStringLiteral("TEA");
    if (userId == QLatin1String("0") || userId == d->m_selfInfo.userId)
        return d->m_selfInfo.type;
    for (const Student &s : d->m_studentList) {
        if (s.userId == userId)
            return s.type;
    }
    return QString();
}

QString CurriculumData::getCurrentUserType()
{
    return record()->m_selfInfo.type;
}

bool CurriculumData::justTeacherOnline()
{
    const StudentData *d = record();
    return !d->m_teacher.userId.isEmpty() && d->m_usersInRoom.contains(d->m_teacher.userId);
}

// With several students of type "A" the last one listed decides, as in studentName, so both speak
// of the same student. Without one the answer is false.
bool CurriculumData::justAStundentOnline()
{
    bool online = false;
    for (const Student &s : record()->m_studentList) {
        if (s.type == QLatin1String("A"))
            online = record()->m_usersInRoom.contains(s.userId);
    }
    return online;
}

QString CurriculumData::getStartClassTimelen()
{
    return state()->m_startClassTimeText;
}

bool CurriculumData::justIsStartClass()
{
    return state()->m_classStarted;
}

bool CurriculumData::isUserPagePermissions()
{
    return state()->m_pageRight == QLatin1String("1");
}

QString CurriculumData::getUserCamcera(QString userId)
{
    return mediaText(resolved(userId), true);
}

QString CurriculumData::getUserPhone(QString userId)
{
    return mediaText(resolved(userId), false);
}

QString CurriculumData::getUserChanncel()
{
    return state()->m_supplier;
}

QStringList CurriculumData::getAllIpList()
{
    return SettingFile::getInstance()->getItemLostList();
}

// Compares against the real own id, so the stored brush user must be a real id too and not "0".
bool CurriculumData::getAuthType()
{
    return state()->m_lastBrushUserId == record()->m_selfInfo.userId;
}

bool CurriculumData::isAutoDisconnectServer()
{
    return false;
}

QString CurriculumData::curriculumName() const
{
    return record()->m_lessonTitle;
}

QString CurriculumData::startToEndTime() const
{
    return record()->m_lessonTimeRange;
}

int CurriculumData::beginClassTimeData() const
{
    return state()->m_beginClassTimeData;
}

void CurriculumData::setBeginClassTimeData(int value)
{
    state()->m_beginClassTimeData = value;
}

QString CurriculumData::studentName() const
{
    QString name;
    for (const Student &s : record()->m_studentList) {
        if (s.type == QLatin1String("A"))
            name = s.userName;
    }
    return name;
}

// The state keeps just the id of the student concerned; the name is looked up at each read. An
// empty id, or one that is not in the student list, gives an empty name. The exit, entry and
// dropped-out names below work the same way.
QString CurriculumData::flipStudentName() const
{
    return studentNameOf(state()->m_pageRequestUserId);
}

QString CurriculumData::exitStudentName() const
{
    return studentNameOf(state()->m_exitedUserId, true);
}

QString CurriculumData::applyExitStudentName() const
{
    return studentNameOf(state()->m_exitRequestUserId);
}

QString CurriculumData::enterRoomRequestName() const
{
    return studentNameOf(state()->m_enterRequestUserId);
}

QString CurriculumData::droppedRoomName() const
{
    return studentNameOf(state()->m_droppedUserId);
}

// Unlike the names above, this one is stored ready to show, so no student lookup takes place.
QString CurriculumData::cameraStatusName() const
{
    return state()->m_cameraStatusName;
}

int CurriculumData::courseTimeTotalLength() const
{
    return record()->m_lessonDuration;
}

QString CurriculumData::curriculumId() const
{
    return record()->m_lessonId;
}

// The order is teacher, own user as "0", then the students as listed: teacher "9" with students
// "21" and "22" gives 9, 0, 21, 22. The teacher's place is kept even when the id is empty, so "0"
// stays at index 1.
QStringList CurriculumData::listAllUserId() const
{
    QStringList ids{record()->m_teacher.userId, QStringLiteral("0")};
    for (const Student &s : record()->m_studentList)
        ids << s.userId;
    return ids;
}

int CurriculumData::subjectId() const
{
    return record()->m_subjectId;
}

int CurriculumData::lessonType() const
{
    return record()->m_lessonType;
}

int CurriculumData::applicationType() const
{
    return record()->m_applicationType;
}

} // namespace onetoone_sitin
