#include "CurriculumData.h"

#include "SettingFile.h"
#include "StudentData.h"
#include "../onetoone-sitin/core/TemporaryParameter.h"

#include <QDebug>

namespace onetoone_student {

namespace {
const QString kOwnUser = QStringLiteral("0");

onetoone_sitin::TemporaryParameter *state()
{
    return onetoone_sitin::TemporaryParameter::gestance();
}
} // namespace

CurriculumData::CurriculumData(QObject *parent)
    : QObject(parent)
{
}

StudentData *CurriculumData::lesson()
{
    return StudentData::gestance();
}

QString CurriculumData::idOf(const QString &userId) const
{
    return userId == kOwnUser ? lesson()->m_selfInfo.userId : userId;
}

QString CurriculumData::nameOf(const QString &userId) const
{
    for (const onetoone_sitin::Student &s : lesson()->m_studentList) {
        if (s.userId == userId)
            return s.userName;
    }
    return QString();
}

QString CurriculumData::curriculumName() const { return lesson()->m_lessonTitle; }
QString CurriculumData::startToEndTime() const { return lesson()->m_lessonTimeRange; }
int CurriculumData::beginClassTimeData() const { return state()->m_beginClassTimeData; }
void CurriculumData::setBeginClassTimeData(int value) { state()->m_beginClassTimeData = value; }

QString CurriculumData::studentName() const
{
    QString name;
    for (const onetoone_sitin::Student &s : lesson()->m_studentList) {
        if (s.type == QLatin1String("A"))
            name = s.userName;
    }
    return name;
}

QString CurriculumData::flipStudentName() const { return nameOf(state()->m_pageRequestUserId); }
QString CurriculumData::exitStudentName() const { return QString(); }
QString CurriculumData::applyExitStudentName() const { return nameOf(state()->m_exitRequestUserId); }
QString CurriculumData::enterRoomRequestName() const { return nameOf(state()->m_enterRequestUserId); }
QString CurriculumData::droppedRoomName() const { return QString(); }
QString CurriculumData::cameraStatusName() const { return QString(); }
int CurriculumData::courseTimeTotalLength() const { return lesson()->m_lessonDuration; }
QString CurriculumData::curriculumId() const { return lesson()->m_lessonId; }

QStringList CurriculumData::listAllUserIdValue() const
{
    QStringList list{lesson()->m_teacher.userId, kOwnUser};
    for (const onetoone_sitin::Student &s : lesson()->m_studentList)
        list.append(s.userId);
    return list;
}

int CurriculumData::subjectId() const { return lesson()->m_subjectId; }
int CurriculumData::lessonType() const { return lesson()->m_lessonType; }
int CurriculumData::applicationType() const { return lesson()->m_applicationType; }

QString CurriculumData::getUserName(QString userId) const
{
    const StudentData *d = lesson();
    if (userId == d->m_teacher.userId || (!userId.isEmpty() && userId == d->m_teacher.roomTeacherId))
        return d->m_teacher.userName;
    if (idOf(userId) == d->m_selfInfo.userId)
        return d->m_selfInfo.userName;
    return nameOf(userId);
}

void CurriculumData::getListAllUserId()
{
    emit sigListAllUserId(listAllUserIdValue());
}

QString CurriculumData::getUserUrl(QString userId) const
{
    const StudentData *d = lesson();
    if (userId == d->m_teacher.userId)
        return d->m_teacher.headImage;
    if (idOf(userId) == d->m_selfInfo.userId)
        return d->m_selfInfo.headImage;
    for (const onetoone_sitin::Student &s : d->m_studentList) {
        if (s.userId == userId)
            return s.headImage;
    }
    return QString();
}

QString CurriculumData::justUserOnline(QString userId) const
{
    return lesson()->m_usersInRoom.contains(idOf(userId)) ? QStringLiteral("1") : QStringLiteral("0");
}

QString CurriculumData::getIsVideo() const { return state()->m_videoType; }

QString CurriculumData::isTeacher(QString userId) const
{
    return userId == lesson()->m_teacher.userId ? QStringLiteral("1") : QStringLiteral("0");
}

QString CurriculumData::getUserBrushPermissions() const { return state()->m_brushRight; }

QString CurriculumData::getUserIdBrushPermissions(QString userId) const
{
    return state()->m_brushRights.value(idOf(userId)) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
}

QString CurriculumData::getUserType(QString userId) const
{
    const StudentData *d = lesson();
    if (userId == d->m_teacher.userId)
        return QStringLiteral("TEA");
    if (idOf(userId) == d->m_selfInfo.userId)
        return d->m_selfInfo.type;
    for (const onetoone_sitin::Student &s : d->m_studentList) {
        if (s.userId == userId)
            return s.type;
    }
    return QString();
}

QString CurriculumData::getCurrentUserType() const { return lesson()->m_selfInfo.type; }

bool CurriculumData::justTeacherOnline() const
{
    const StudentData *d = lesson();
    return d->m_usersInRoom.contains(d->m_teacher.userId)
        || (!d->m_teacher.roomTeacherId.isEmpty() && d->m_usersInRoom.contains(d->m_teacher.roomTeacherId));
}

bool CurriculumData::justAStundentOnline() const
{
    bool online = false;
    for (const onetoone_sitin::Student &s : lesson()->m_studentList) {
        if (s.type == QLatin1String("A"))
            online = lesson()->m_usersInRoom.contains(s.userId);
    }
    return online;
}

QString CurriculumData::getStartClassTimelen() const { return state()->m_startClassTimeText; }
bool CurriculumData::justIsStartClass() const { return state()->m_classStarted; }
bool CurriculumData::isUserPagePermissions() const { return state()->m_pageRight == QLatin1String("1"); }

QString CurriculumData::getUserCamcera(QString userId) const
{
    const auto &status = lesson()->m_userStatus;
    const auto it = status.constFind(idOf(userId));
    return it == status.constEnd() ? QStringLiteral("1") : it->first;
}

QString CurriculumData::getUserPhone(QString userId) const
{
    const auto &status = lesson()->m_userStatus;
    const auto it = status.constFind(idOf(userId));
    return it == status.constEnd() ? QStringLiteral("1") : it->second;
}

QString CurriculumData::getUserChanncel() const { return state()->m_supplier; }
QStringList CurriculumData::getAllIpList() const { return SettingFile::getInstance()->getItemLostList(); }
bool CurriculumData::getAuthType() const { return lesson()->m_selfInfo.userId.isEmpty(); }
bool CurriculumData::isAutoDisconnectServer() const { return false; }

bool CurriculumData::justHasTeacherInRoom() const
{
    const StudentData *d = lesson();
    for (const QString &userId : d->m_usersInRoom) {
        // An id whose type never came has none.
        const QString type = d->m_userTypes.value(userId);
        if (type == QLatin1String("assistent") || type == QLatin1String("teacher"))
            return true;
    }
    return false;
}

} // namespace onetoone_student
