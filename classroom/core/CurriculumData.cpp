/*
 * Answers questions about the lesson and its users, such as names, types, online state, rights and
 * rewards, from the lesson data, the room state and the settings. Each answer is read at the time
 * of the call through lesson(), state() or settings(), which use the object given to the
 * constructor or else the shared one. Nothing is cached here, so an answer reflects the data at
 * that moment. Many answers are texts, with "1" and "0" for yes and no. The one thing sent out is
 * the user's feedback, which goes to the reporter.
 */
#include "CurriculumData.h"

#include "pc-common/log/mask/LogText.h"
#include "pc-common/qos/LuQosManager.h"
#include "RequestValues.h"
#include "RoomState.h"
#include "RosterQueries.h"
#include "SettingFile.h"
#include "StudentData.h"
#include "TemporaryParameter.h"

#include <QDebug>
#include <QJsonObject>

namespace {
// Callers may pass this in place of the own user's real id. The status and reward maps are looked
// up by real id, so methods that accept it have to translate it first.
const QString kOwnUser = QStringLiteral("0");
}

// Passing no objects makes the accessors below fall back to the shared instances.
CurriculumData::CurriculumData(QObject *parent)
    : CurriculumData(nullptr, nullptr, nullptr, nullptr, parent)
{
}

// Each pointer may be null on its own, so a caller can supply its own lesson data and still use
// the shared settings.
CurriculumData::CurriculumData(StudentData *lesson, TemporaryParameter *state, SettingFile *settings,
                               LuQosManager *qos, QObject *parent)
    : RosterFace(parent)
    , m_lesson(lesson)
    , m_state(state)
    , m_settings(settings)
    , m_qos(qos)
{
}

StudentData *CurriculumData::lesson() const
{
    return m_lesson ? m_lesson : StudentData::gestance();
}

RosterFace::Roster CurriculumData::roster() const
{
    const StudentData *d = lesson();
    // The values are matched to the Roster by position, so their order must not change without it.
    return Roster{d->m_lessonId, d->m_lessonTime, d->m_lessonMinutes, d->m_student, d->m_teacher,
                  d->m_self, d->m_usersInRoom, d->m_avRights};
}

TemporaryParameter *CurriculumData::state() const
{
    return m_state ? m_state : RoomState::current();
}

SettingFile *CurriculumData::settings() const
{
    return m_settings ? m_settings : SettingFile::getInstance();
}

// The reporter is made on first use only: making it asks the platform for its time.
LuQosManager *CurriculumData::qos() const
{
    return m_qos ? m_qos : LuQosManager::getInstance();
}

const Student *CurriculumData::findStudent(const QString &userId) const
{
    return lesson()->findStudent(userId);
}

QString CurriculumData::getCurriculumName() const
{
    const QString str = lesson()->m_title;
    qDebug().noquote() << "CurriculumData::getCurriculumName ===str====" << LogText::cut(str);
    return str;
}

// Nothing in this program records who got an exit notice.
QString CurriculumData::getExitStudentName() const
{
    return QString();
}

// Nothing in this program records dropped users.
QString CurriculumData::getDroppedRoomName() const
{
    return QString();
}

QString CurriculumData::getCameraStatusName() const
{
    return state()->m_avChangeUserId;
}

QStringList CurriculumData::getListAllUserIdValue() const
{
    // The teacher comes first, then the own user as "0", then the students: teacher 7 with
    // students 12 and 15 gives 7, 0, 12, 15.
    QStringList list{lesson()->m_teacher.userId, kOwnUser};
    for (const Student &s : lesson()->m_student)
        list.append(s.userId);
    return list;
}

QString CurriculumData::getLessonType() const
{
    return lesson()->m_lessonType;
}

QString CurriculumData::getUserName(const QString &userId) const
{
    const StudentData *d = lesson();
    // The teacher is tested first, so that name wins even if the teacher's id is also the current
    // user's.
    if (userId == d->m_teacher.userId)
        return d->m_teacher.userName;
    if (userId == kOwnUser || userId == d->m_currentUserId)
        return d->m_self.userName;
    return nameOf(userId);
}

void CurriculumData::getListAllUserId()
{
    const QStringList list = getListAllUserIdValue();
    qDebug() << "CurriculumData::getListAllUserId users:" << list.size();
    // Delivers the same list as getListAllUserIdValue(), for receivers that are connected to the
    // signal.
    emit sigListAllUserId(list);
}

QString CurriculumData::justUserOnline(const QString &userId) const
{
    // The set is searched with the id that ownIdFor() returns, not with the one passed in.
    const QString id = ownIdFor(userId);
    const QSet<QString> &inRoom = lesson()->m_usersInRoom;
    qDebug() << "CurriculumData::justUserOnline" << userId << id << "in the room:" << inRoom.size();
    return inRoom.contains(id) ? QStringLiteral("1") : QStringLiteral("0");
}

QString CurriculumData::isTeacher(const QString &userId) const
{
    return userId == lesson()->m_teacher.userId ? QStringLiteral("1") : QStringLiteral("0");
}

QString CurriculumData::getUserType(const QString &userId) const
{
    const StudentData *d = lesson();
    // Tested in the order teacher, own user, student; an id that matches none of them gives an
    // empty text.
    if (userId == d->m_teacher.userId)
        return QStringLiteral("TEA");
    if (userId == d->m_self.userId)
        return d->m_self.type;
    const Student *s = findStudent(userId);
    return s ? s->type : QString();
}

QString CurriculumData::getCurrentUserType() const
{
    return lesson()->m_self.type;
}

// Nothing in this program records a start-time text.
QString CurriculumData::getStartClassTimelen() const
{
    return QString();
}

QStringList CurriculumData::getAllIpList() const
{
    return settings()->getItemLostList();
}

// The authorised-user id is never filled here, so only an empty own id matches.
bool CurriculumData::getAuthType() const
{
    return lesson()->m_self.userId.isEmpty();
}

bool CurriculumData::isAutoDisconnectServer() const
{
    return false;
}

QString CurriculumData::getCurrentUserId() const
{
    return RequestValues::currentUserId();
}

int CurriculumData::getUserUid(const QString &userId) const
{
    if (userId == kOwnUser)
        return 0;
    const StudentData *d = lesson();
    if (userId == d->m_teacher.userId)
        return d->m_teacher.uid;
    const Student *s = findStudent(userId);
    // An unknown user gives 0, the same as the own user, so 0 does not tell the two apart.
    return s ? s->uid : 0;
}

QString CurriculumData::getUserUpStatus(const QString &userId) const
{
    const QString id = userId == kOwnUser ? RequestValues::currentUserId() : userId;
    // A user without a recorded status counts as "1".
    return lesson()->m_userStatus.value(id, QStringLiteral("1"));
}

QString CurriculumData::getUserPicture(const QString &userId) const
{
    qDebug() << "CurriculumData::getUserPicture ===getUserPicture===" << userId;
    const StudentData *d = lesson();
    // The own picture comes straight from the own user's record; other ids go through
    // getUserUrl().
    if (userId == kOwnUser)
        return d->m_self.headImage;
    return getUserUrl(userId);
}

QJsonArray CurriculumData::getRosterInfo() const
{
    const StudentData *d = lesson();
    const TemporaryParameter *t = state();
    QJsonArray roster;
    for (const Student &s : d->m_allStudents) {
        // The full list of users can include the teacher, who gets no row but is named in each row
        // as teacherName.
        if (s.userId == d->m_teacher.userId)
            continue;
        const auto rights = d->m_avRights.constFind(s.userId);
        // A missing entry and a stored one are told apart here, so the default "1" applies only
        // when nothing is stored for the user. In the stored pair, first is video and second is
        // audio, the reverse of the order in which the row lists them.
        const bool hasRights = rights != d->m_avRights.constEnd();
        // A student with nothing recorded gets userAuth "0", userAudio, userVideo and userUp "1",
        // and userReward 0. The reward is a JSON number here, while getRewardNum() returns it as
        // text.
        roster.append(QJsonObject{
            {QStringLiteral("userId"), s.userId},
            {QStringLiteral("userName"), getUserName(s.userId)},
            {QStringLiteral("userAuth"), t->m_brushPermissions.value(s.userId, QStringLiteral("0"))},
            {QStringLiteral("userAudio"), hasRights ? rights->second : QStringLiteral("1")},
            {QStringLiteral("userVideo"), hasRights ? rights->first : QStringLiteral("1")},
            {QStringLiteral("userUp"), d->m_userStatus.value(s.userId, QStringLiteral("1"))},
            {QStringLiteral("userReward"), d->m_rewardCount.value(s.userId, 0)},
            {QStringLiteral("userOnline"), justUserOnline(s.userId)},
            {QStringLiteral("teacherName"), d->m_teacher.userName},
        });
    }
    return roster;
}

QString CurriculumData::getRewardNum(const QString &userId) const
{
    // Rewards are counted under the real id, so "0" is replaced before the lookup; a user without
    // rewards gives the text "0".
    const QString id = userId == kOwnUser ? RequestValues::currentUserId() : userId;
    return QString::number(lesson()->m_rewardCount.value(id, 0));
}

void CurriculumData::addFeedbackInfo(const QString &feedbackTest)
{
    const StudentData *d = lesson();
    // className is filled from m_courseTitle, not from the m_title that getCurriculumName()
    // returns. The feedback text is passed on as it was given, even when empty.
    const QJsonObject data{
        {QStringLiteral("lessonId"), d->m_lessonId},
        {QStringLiteral("socketIp"), d->m_address},
        {QStringLiteral("className"), d->m_courseTitle},
        {QStringLiteral("help_user"), d->m_userName},
        {QStringLiteral("help_content"), feedbackTest},
    };
    qos()->addBePushedMsg(QStringLiteral("LUMCloudClassroom_student_click_feedback"), data);
}

QJsonArray CurriculumData::getAllStudentInfo() const
{
    // The same rows as the roster, so a change to getRosterInfo() shows up here as well.
    return getRosterInfo();
}

QString CurriculumData::getCurrentIp() const
{
    // The same address that addFeedbackInfo() reports as socketIp.
    return lesson()->m_address;
}

QString CurriculumData::getCurrentToken() const
{
    return lesson()->m_token;
}
