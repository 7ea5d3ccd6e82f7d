/*
 * Answers the teacher screens' questions about the lesson, the participants and their rights by
 * reading the shared records at each call. Yes/no answers are mostly the texts "1" and "0", and a
 * missing entry gets a default instead of an error. The screens' id "0" has no student entry, so
 * lookups treat it separately or translate it with ownIdFor. getUserInfo collects the single
 * answers into one object, from which getUserUid, getUserPicture and getRewardNum take their
 * value.
 */
#include "CurriculumData.h"

#include "pc-common/qos/LuQosManager.h"
#include "StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDebug>

namespace {
const QString kTeacherId = QStringLiteral("0");
}

CurriculumData::CurriculumData(QObject *parent)
    : CurriculumData(StudentData::getInstance(), TemporaryParameter::gestance(), LuQosManager::getInstance(), parent)
{
}

// The three pointers are borrowed and must outlive this object. Only qos is tested before use;
// record and state must not be null.
CurriculumData::CurriculumData(StudentData *record, TemporaryParameter *state, LuQosManager *qos, QObject *parent)
    : QObject(parent), m_record(record), m_state(state), m_qos(qos)
{
}

// The property is CONSTANT and has no change signal, so a QML binding does not follow a later
// change of the title. The record should be filled before a screen reads it; the same holds for
// the other four properties.
QString CurriculumData::curriculumName() const
{
    return m_record->title;
}

QString CurriculumData::startToEndTime() const
{
    return m_record->lessonTimeText;
}

QString CurriculumData::curriculumId() const
{
    return m_record->lessonId;
}

int CurriculumData::courseTimeTotalLength() const
{
    return m_record->lessonMinutes;
}

QString CurriculumData::lessonType() const
{
    return m_record->lessonType;
}

// The rights maps are looked up by real user id, so "0" becomes the own id first; "57", for
// example, passes through unchanged.
QString CurriculumData::ownIdFor(const QString &userId) const
{
    return userId == kTeacherId ? m_record->self.userId : userId;
}

QString CurriculumData::getUserName(const QString &userId) const
{
    // The teacher's real id is tested first, then the alias "0", which reads the own record, and
    // the students last. An id found nowhere gives a null string. getUserUrl searches in the same
    // order.
    if (userId == m_record->teacher.userId)
        return m_record->teacher.userName;
    if (userId == kTeacherId)
        return m_record->self.userName;
    for (const Student &s : m_record->students)
        if (s.userId == userId)
            return s.userName;
    return QString();
}

QString CurriculumData::getUserUrl(const QString &userId) const
{
    if (userId == m_record->teacher.userId)
        return m_record->teacher.headImage;
    if (userId == kTeacherId)
        return m_record->self.headImage;
    for (const Student &s : m_record->students)
        if (s.userId == userId)
            return s.headImage;
    return QString();
}

QString CurriculumData::justUserOnline(const QString &userId) const
{
    // "0" counts as online without a look at usersInRoom; justTeacherOnline is the call that looks
    // the teacher's real id up there.
    if (userId == kTeacherId)
        return QStringLiteral("1");
    return m_record->usersInRoom.contains(userId) ? QStringLiteral("1") : QStringLiteral("0");
}

QString CurriculumData::getIsVideo() const
{
    return m_state->m_videoType;
}

QString CurriculumData::isTeacher(const QString &userId) const
{
    // Only the alias counts: the teacher's real user id gives "0" here.
    return userId == kTeacherId ? QStringLiteral("1") : QStringLiteral("0");
}

QString CurriculumData::getUserIdBrushPermissions(const QString &userId) const
{
    const QString id = ownIdFor(userId);
    qDebug().noquote() << "===getUserIdBrushPermissions==" << id;
    // A missing entry reads as an empty text, so everything except a stored "1" comes out as "0".
    return m_record->trailRights.value(id) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
}

QString CurriculumData::getCurrentUserType() const
{
    return QStringLiteral("TEA");
}

bool CurriculumData::justTeacherOnline() const
{
    const bool online = m_record->usersInRoom.contains(m_record->teacher.userId);
    qDebug().noquote() << "CurriculumData::justTeacherOnline  bValue: " << online;
    return online;
}

QString CurriculumData::getUserCamcera(const QString &userId) const
{
    // The camera is the first half of the pair and getUserPhone returns the second. A user without
    // an entry counts as "1" for both.
    const auto it = m_record->avRights.constFind(ownIdFor(userId));
    return it == m_record->avRights.constEnd() ? QStringLiteral("1") : it->first;
}

QString CurriculumData::getUserUpStatus(const QString &userId) const
{
    return m_record->stageStatus.value(userId, QStringLiteral("1"));
}

QString CurriculumData::getUserPhone(const QString &userId) const
{
    const auto it = m_record->avRights.constFind(ownIdFor(userId));
    return it == m_record->avRights.constEnd() ? QStringLiteral("1") : it->second;
}

QString CurriculumData::getUserChanncel() const
{
    return m_state->m_supplier;
}

// For "0" the uid, isVideo and rewardNum are fixed values, not lookups. An id that is neither "0"
// nor a student's gives an empty object, which callers can test for.
QJsonObject CurriculumData::getUserInfo(const QString &userId) const
{
    QJsonObject info;
    if (userId == kTeacherId) {
        info.insert(QStringLiteral("uid"), 0);
        info.insert(QStringLiteral("userName"), m_record->teacher.userName);
        info.insert(QStringLiteral("isVideo"), QStringLiteral("1"));
        info.insert(QStringLiteral("headPicture"), m_record->teacher.headImage);
        info.insert(QStringLiteral("rewardNum"), QStringLiteral("0"));
    } else {
        const Student *student = nullptr;
        for (const Student &s : m_record->students) {
            if (s.userId == userId) {
                // Points into the record's own list, so it is good only while that list stays
                // unchanged, as it does within this call.
                student = &s;
                break;
            }
        }
        if (!student)
            return QJsonObject();
        info.insert(QStringLiteral("uid"), student->uid);
        info.insert(QStringLiteral("userName"), student->userName);
        info.insert(QStringLiteral("isVideo"), student->status3);
        info.insert(QStringLiteral("headPicture"), student->headImage);
        // The count goes in as text, which getRewardNum relies on; getRosterInfo gives it as a
        // number under "userReward".
        info.insert(QStringLiteral("rewardNum"), QString::number(m_record->rewardCounts.value(userId, 0)));
    }
    // From here both branches share the code. The id is passed on untranslated, since each call
    // deals with "0" in its own way.
    info.insert(QStringLiteral("userOnline"), justUserOnline(userId));
    info.insert(QStringLiteral("userAuth"), getUserIdBrushPermissions(userId));
    info.insert(QStringLiteral("userAudio"), getUserPhone(userId));
    info.insert(QStringLiteral("userVideo"), getUserCamcera(userId));
    info.insert(QStringLiteral("userUp"), getUserUpStatus(userId));
    info.insert(QStringLiteral("imagePath"), getUserUrl(userId));
    info.insert(QStringLiteral("isteacher"), isTeacher(userId));
    info.insert(QStringLiteral("supplier"), getUserChanncel());
    return info;
}

QJsonArray CurriculumData::getRosterInfo() const
{
    QJsonArray roster;
    qDebug().noquote() << "===userAuth===" << m_record->trailRights;
    for (const Student &s : m_record->students) {
        // The teacher may also stand in the student list and must not get a row there.
        if (s.userId == m_record->teacher.userId)
            continue;
        const auto rights = m_record->trailRights.constFind(s.userId);
        if (rights != m_record->trailRights.constEnd())
            qDebug().noquote() << "==aaaaaaaaa==" << rights.value();
        // These ids come from the list itself and are real, so ownIdFor is not needed. The
        // defaults match the single calls: "1" for microphone and camera, "0" for drawing.
        const auto av = m_record->avRights.constFind(s.userId);
        const bool hasAv = av != m_record->avRights.constEnd();
        roster.append(QJsonObject{
            {QStringLiteral("userId"), s.userId},
            {QStringLiteral("userName"), getUserName(s.userId)},
            {QStringLiteral("userAuth"), m_record->trailRights.value(s.userId, QStringLiteral("0"))},
            {QStringLiteral("userAudio"), hasAv ? av->second : QStringLiteral("1")},
            {QStringLiteral("userVideo"), hasAv ? av->first : QStringLiteral("1")},
            {QStringLiteral("userUp"), m_record->stageStatus.value(s.userId, QStringLiteral("1"))},
            {QStringLiteral("userReward"), m_record->rewardCounts.value(s.userId, 0)},
            {QStringLiteral("userOnline"), justUserOnline(s.userId)},
            {QStringLiteral("teacherName"), m_record->teacher.userName}});
    }
    qDebug().noquote() << "==bbbb==" << m_record->stageStatus;
    return roster;
}

qlonglong CurriculumData::getCurrentStartTime() const
{
    return m_record->startTime;
}

bool CurriculumData::addFeedbackInfo(const QString &feedbackTest)
{
    const QJsonObject values{{QStringLiteral("lessonId"), m_record->lessonId},
                             {QStringLiteral("socketIp"), m_record->serverAddress},
                             {QStringLiteral("className"), m_record->title},
                             {QStringLiteral("help_user"), m_record->userName},
                             {QStringLiteral("help_content"), feedbackTest}};
    // Without a reporter nothing is sent; the result is false in either case.
    if (m_qos)
        m_qos->addBePushedMsg(QStringLiteral("LUMCloudClassroom_teacher_click_feedback"), values);
    return false;
}

bool CurriculumData::isAttend(const QString &userId) const
{
    // The whole id: "12" is not "3124" (a tile for the wrong user otherwise).
    for (const Student &s : m_record->students)
        if (s.userId == userId)
            return true;
    return false;
}

QString CurriculumData::getCurrentIp() const
{
    return m_record->serverAddress;
}

QString CurriculumData::getCurrentToken() const
{
    return m_record->token;
}

QString CurriculumData::getCurrentUserId() const
{
    return m_record->currentUserId;
}

// The answer comes through the signal, so a listener has to be connected before the call. With the
// teacher "12" and student "31" in the room and student "45" away, the list is "0", "31"; leaving
// out "12" avoids a second tile for the teacher.
void CurriculumData::getListAllUserId()
{
    QStringList list{kTeacherId};
    for (const Student &s : m_record->students)
        if (s.userId != m_record->teacher.userId && m_record->usersInRoom.contains(s.userId))
            list.append(s.userId);
    emit sigListAllUserId(list);
}

int CurriculumData::getUserUid(const QString &userId) const
{
    // An unknown user has no "uid" and yields 0, the same number as the teacher's "0", so 0 alone
    // does not show that a user exists.
    return getUserInfo(userId).value(QStringLiteral("uid")).toInt();
}

QString CurriculumData::getUserPicture(const QString &userId) const
{
    return getUserInfo(userId).value(QStringLiteral("headPicture")).toString();
}

QString CurriculumData::getRewardNum(const QString &userId) const
{
    // The fallback "0" applies when getUserInfo came back empty. It would also replace a value
    // stored as a number, because toString() does not convert numbers.
    return getUserInfo(userId).value(QStringLiteral("rewardNum")).toString(QStringLiteral("0"));
}
