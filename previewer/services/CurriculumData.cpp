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

CurriculumData::CurriculumData(QObject *parent)
    : CurriculumData(nullptr, nullptr, nullptr, parent)
{
    m_ownSettings = true;
}

CurriculumData::CurriculumData(StudentData *lesson, TemporaryParameter *state, SettingFile *settings, QObject *parent)
    : QObject(parent)
    , m_lesson(lesson)
    , m_state(state)
    , m_settings(settings)
{
}

StudentData *CurriculumData::lesson() const
{
    return m_lesson ? m_lesson : StudentData::getInstance();
}

TemporaryParameter *CurriculumData::state() const
{
    return m_state ? m_state : TemporaryParameter::gestance();
}

SettingFile *CurriculumData::settings() const
{
    if (m_settings)
        return m_settings;
    // The stored server lines exist only once a line test wrote them.
    if (m_ownSettings && QFileInfo::exists(SettingFile::defaultFilePath()))
        return SettingFile::getInstance();
    return nullptr;
}

QString CurriculumData::ownIdFor(const QString &userId) const
{
    return userId == kOwnUser ? lesson()->m_selfInfo.userId : userId;
}

QString CurriculumData::getCurriculumName() const { return lesson()->m_lessonTitle; }
QString CurriculumData::getStartToEndTime() const { return lesson()->m_lessonTimeText; }
int CurriculumData::getBeginClassTimeData() const { return state()->m_beginClassTimeData; }
void CurriculumData::setBeginClassTimeData(int value) { state()->m_beginClassTimeData = value; }

QString CurriculumData::getStudentName() const
{
    const ::Student *a = RosterQueries::lastStudentA(lesson()->m_studentList);
    return a ? a->userName : QString();
}

QString CurriculumData::getFlipStudentName() const
{
    return RosterQueries::nameOf(lesson()->m_studentList, state()->m_pageRequestUserId);
}

QString CurriculumData::getExitStudentName() const
{
    return RosterQueries::nameOf(lesson()->m_studentList, state()->m_exitedUserId, QStringLiteral("A"));
}

QString CurriculumData::getApplyExitStudentName() const
{
    return RosterQueries::nameOf(lesson()->m_studentList, state()->m_exitRequestUserId);
}

QString CurriculumData::getEnterRoomRequestName() const
{
    return RosterQueries::nameOf(lesson()->m_studentList, state()->m_enterRequestUserId);
}

QString CurriculumData::getDroppedRoomName() const
{
    return RosterQueries::nameOf(lesson()->m_studentList, state()->m_droppedUserId);
}

QString CurriculumData::getCameraStatusName() const { return state()->m_cameraStatus; }
int CurriculumData::getCourseTimeTotalLength() const { return lesson()->m_lessonLength; }
QString CurriculumData::getCurriculumId() const { return lesson()->m_lessonId; }

QStringList CurriculumData::getListAllUserIdValue() const
{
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
    emit sigListAllUserId(getListAllUserIdValue());
}

QString CurriculumData::getUserUrl(const QString &userId) const
{
    const StudentData *d = lesson();
    if (userId == d->m_teacher.userId)
        return d->m_teacher.headImage;
    if (userId == kOwnUser)
        return d->m_selfInfo.headImage;
    const ::Student *s = RosterQueries::findStudent(d->m_studentList, userId);
    return s ? s->headImage : QString();
}

QString CurriculumData::justUserOnline(const QString &userId) const
{
    return yesNo(userId == kOwnUser || lesson()->m_usersInRoom.contains(userId));
}

QString CurriculumData::getIsVideo() const { return state()->m_videoType; }
QString CurriculumData::isTeacher(const QString &userId) const { return yesNo(userId == kOwnUser); }
QString CurriculumData::getUserBrushPermissions() const { return state()->m_brushPermission; }

QString CurriculumData::getUserIdBrushPermissions(const QString &userId) const
{
    return yesNo(state()->m_brushPermissions.value(ownIdFor(userId)) == QLatin1String("1"));
}

QString CurriculumData::getUserType(const QString &userId) const
{
    const StudentData *d = lesson();
    if (userId == kOwnUser || userId == d->m_teacher.userId)
        return QStringLiteral("TEA");
    if (userId == d->m_selfInfo.userId)
        return d->m_selfInfo.type;
    const ::Student *s = RosterQueries::findStudent(d->m_studentList, userId);
    return s ? s->type : QString();
}

QString CurriculumData::getCurrentUserType() const { return QStringLiteral("TEA"); }

bool CurriculumData::justTeacherOnline() const
{
    return lesson()->m_usersInRoom.contains(lesson()->m_teacher.userId);
}

bool CurriculumData::justAStundentOnline() const
{
    return RosterQueries::studentAOnline(lesson()->m_studentList, lesson()->m_usersInRoom);
}

QString CurriculumData::getStartClassTimelen() const { return state()->m_startClassTimeLength; }
bool CurriculumData::justIsStartClass() const { return state()->m_classStarted; }
bool CurriculumData::isUserPagePermissions() const { return state()->m_pagePermission == QLatin1String("1"); }

QString CurriculumData::getUserCamcera(const QString &userId) const
{
    return RosterQueries::avState(lesson()->m_userStatus, ownIdFor(userId), true);
}

QString CurriculumData::getUserPhone(const QString &userId) const
{
    return RosterQueries::avState(lesson()->m_userStatus, ownIdFor(userId), false);
}

QString CurriculumData::getUserChanncel() const { return state()->m_supplier; }

QStringList CurriculumData::getAllIpList() const
{
    const SettingFile *file = settings();
    return file ? file->getItemLostList() : QStringList{QString()};
}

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
    return last ? infoOf(userId, last->userName, last->headImage) : QJsonObject();
}

QString CurriculumData::getLessonType() const { return lesson()->m_lessonType; }

} // namespace previewer
