/*
 * Answers questions about the lesson and its participants by looking them up at call time, so a
 * change in the records shows at the next call. Private accessors choose between objects handed to
 * the constructor and the process-wide ones, and the getters go through them. Yes/no answers leave
 * as the texts "1" and "0". The id "0" is handled before the student list is searched, as it
 * stands for the viewer and not for a student entry.
 */
#include "CurriculumData.h"

#include "classroom/core/RosterQueries.h"
#include "classroom/core/SettingFile.h"
#include "classroom/core/TemporaryParameter.h"
#include "previewer/core/StudentData.h"

#include <QFileInfo>

namespace previewer {

namespace {
const QString kOwnUser = QStringLiteral("0");

QString yesNo(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

// Delegates with three nulls, then raises the flag that lets settings() open the stored file. The
// other constructor leaves the flag down, so a null settings pointer there means no file is read.
CurriculumData::CurriculumData(QObject *parent)
    : CurriculumData(nullptr, nullptr, nullptr, parent)
{
    m_ownSettings = true;
}

CurriculumData::CurriculumData(StudentData *lesson, TemporaryParameter *state, SettingFile *settings, QObject *parent)
    : RosterFace(parent)
    , m_lesson(lesson)
    , m_state(state)
    , m_settings(settings)
{
}

StudentData *CurriculumData::lesson() const
{
    return m_lesson ? m_lesson : StudentData::getInstance();
}

RosterFace::Roster CurriculumData::roster() const
{
    // The values are positional: their order has to follow what Roster expects.
    const StudentData *d = lesson();
    return Roster{d->m_lessonId, d->m_lessonTimeText, d->m_lessonLength, d->m_studentList, d->m_teacher,
                  d->m_selfInfo, d->m_usersInRoom, d->m_userStatus};
}

TemporaryParameter *CurriculumData::state() const
{
    return m_state ? m_state : TemporaryParameter::gestance();
}

SettingFile *CurriculumData::settings() const
{
    // A handed-in object wins without any look at the disk. Otherwise the file's existence is
    // tested on each call, so one written later is picked up.
    if (m_settings)
        return m_settings;
    // The stored server lines exist only once a line test wrote them.
    if (m_ownSettings && QFileInfo::exists(SettingFile::defaultFilePath()))
        return SettingFile::getInstance();
    return nullptr;
}

QString CurriculumData::getCurriculumName() const { return lesson()->m_lessonTitle; }

QString CurriculumData::getExitStudentName() const
{
    return RosterQueries::nameOf(lesson()->m_studentList, state()->m_exitedUserId, QStringLiteral("A"));
}

QString CurriculumData::getDroppedRoomName() const
{
    return RosterQueries::nameOf(lesson()->m_studentList, state()->m_droppedUserId);
}

QString CurriculumData::getCameraStatusName() const { return state()->m_cameraStatus; }

QStringList CurriculumData::getListAllUserIdValue() const
{
    // "0" comes first, then the students in list order: students 17 and 23 give "0", "17", "23".
    QStringList list{kOwnUser};
    for (const ::Student &s : lesson()->m_studentList)
        list.append(s.userId);
    return list;
}

QString CurriculumData::getUserName(const QString &userId) const
{
    const StudentData *d = lesson();
    if (userId == d->m_teacher.userId)
        return d->m_teacher.userName;
    if (userId == kOwnUser)
        return d->m_selfInfo.userName;
    return RosterQueries::nameOf(d->m_studentList, userId);
}

void CurriculumData::getListAllUserId()
{
    // The answer travels by signal, not as a return value, so a receiver must be connected before
    // the call.
    emit sigListAllUserId(getListAllUserIdValue());
}

QString CurriculumData::justUserOnline(const QString &userId) const
{
    // "0" counts as online without being looked up among the users in the room.
    return yesNo(userId == kOwnUser || lesson()->m_usersInRoom.contains(userId));
}

QString CurriculumData::isTeacher(const QString &userId) const { return yesNo(userId == kOwnUser); }

QString CurriculumData::getUserType(const QString &userId) const
{
    const StudentData *d = lesson();
    // Tested before the own record, so an own id equal to the teacher's still yields "TEA". An id
    // found nowhere ends in a null string.
    if (userId == kOwnUser || userId == d->m_teacher.userId)
        return QStringLiteral("TEA");
    if (userId == d->m_selfInfo.userId)
        return d->m_selfInfo.type;
    const ::Student *s = RosterQueries::findStudent(d->m_studentList, userId);
    return s ? s->type : QString();
}

QString CurriculumData::getCurrentUserType() const { return QStringLiteral("TEA"); }

QString CurriculumData::getStartClassTimelen() const { return state()->m_startClassTimeLength; }

QStringList CurriculumData::getAllIpList() const
{
    const SettingFile *file = settings();
    // Without a settings file the list holds one empty string; callers can't take a non-empty list
    // as proof of a stored line.
    return file ? file->getItemLostList() : QStringList{QString()};
}

// Name and picture are passed in because their source depends on the user; the rest is looked up
// here. The isVideo and supplier values take no user id.
QJsonObject CurriculumData::infoOf(const QString &userId, const QString &name, const QString &headPicture) const
{
    return QJsonObject{
        {QStringLiteral("userName"), name},
        {QStringLiteral("userOnline"), justUserOnline(userId)},
        {QStringLiteral("userAuth"), getUserIdBrushPermissions(userId)},
        {QStringLiteral("isVideo"), getIsVideo()},
        {QStringLiteral("userAudio"), getUserPhone(userId)},
        {QStringLiteral("userVideo"), getUserCamcera(userId)},
        {QStringLiteral("imagePath"), getUserUrl(userId)},
        {QStringLiteral("isteacher"), isTeacher(userId)},
        {QStringLiteral("supplier"), getUserChanncel()},
        {QStringLiteral("headPicture"), headPicture},
    };
}

QJsonObject CurriculumData::getUserInfo(const QString &userId) const
{
    const StudentData *d = lesson();
    if (userId == kOwnUser)
        return infoOf(userId, d->m_teacher.userName, d->m_teacher.headImage);
    // When several students share the id, the last one fills the object.
    const ::Student *last = nullptr;
    for (const ::Student &s : d->m_studentList) {
        if (s.userId == userId)
            last = &s;
    }
    // An id matching no student gives an object without keys, not one with blank values.
    return last ? infoOf(userId, last->userName, last->headImage) : QJsonObject();
}

QString CurriculumData::getLessonType() const { return lesson()->m_lessonType; }

} // namespace previewer
