/*
 * Answers questions about the lesson and its participants from two sources that a subclass
 * supplies: roster() for the launch record and state() for what changes during the lesson. Nothing
 * is cached here, so a getter sees the values of the moment it is called. Look-ups of a student go
 * through the virtual findStudent(), so an override also changes the names and pictures found.
 */
#include "RosterFace.h"

#include "TemporaryParameter.h"

namespace {
const QString kOwnUser = QStringLiteral("0");
}

RosterFace::RosterFace(QObject *parent)
    : QObject(parent)
{
}

const Student *RosterFace::findStudent(const QString &userId) const
{
    // The Roster is a temporary, but its students member is a reference: the pointer leads into
    // the subclass's own list and holds only until that list changes.
    return RosterQueries::findStudent(roster().students, userId);
}

QString RosterFace::nameOf(const QString &userId) const
{
    const Student *s = findStudent(userId);
    return s ? s->userName : QString();
}

QString RosterFace::ownIdFor(const QString &userId) const
{
    return userId == kOwnUser ? roster().self.userId : userId;
}

int RosterFace::getBeginClassTimeData() const
{
    return state()->m_beginClassTimeData;
}

void RosterFace::setBeginClassTimeData(int value)
{
    state()->m_beginClassTimeData = value;
}

QString RosterFace::getStartToEndTime() const
{
    return roster().lessonTime;
}

int RosterFace::getCourseTimeTotalLength() const
{
    return roster().lessonMinutes;
}

QString RosterFace::getCurriculumId() const
{
    return roster().lessonId;
}

QString RosterFace::getStudentName() const
{
    const Student *a = RosterQueries::lastStudentA(roster().students);
    return a ? a->userName : QString();
}

QString RosterFace::getFlipStudentName() const
{
    // The stored id does not pass through ownIdFor(), so a "0" would be looked up as it stands.
    return nameOf(state()->m_pageRequestUserId);
}

QString RosterFace::getApplyExitStudentName() const
{
    return nameOf(state()->m_exitRequestUserId);
}

QString RosterFace::getEnterRoomRequestName() const
{
    return nameOf(state()->m_enterRequestUserId);
}

QString RosterFace::getUserUrl(const QString &userId) const
{
    // The teacher is tried first, then "0", then the students. The own user's real id has no case
    // of its own and is found only through the teacher or the student list.
    const Roster r = roster();
    if (userId == r.teacher.userId)
        return r.teacher.headImage;
    if (userId == kOwnUser)
        return r.self.headImage;
    const Student *s = findStudent(userId);
    return s ? s->headImage : QString();
}

QString RosterFace::getIsVideo() const
{
    return state()->m_videoType;
}

QString RosterFace::getUserBrushPermissions() const
{
    return state()->m_brushPermission;
}

QString RosterFace::getUserIdBrushPermissions(const QString &userId) const
{
    // A value other than "1", or no value for the id, comes out as "0", so callers have two cases
    // to handle.
    return state()->m_brushPermissions.value(ownIdFor(userId)) == QLatin1String("1") ? QStringLiteral("1")
                                                                                       : QStringLiteral("0");
}

bool RosterFace::justTeacherOnline() const
{
    const Roster r = roster();
    return r.inRoom.contains(r.teacher.userId);
}

bool RosterFace::justAStundentOnline() const
{
    const Roster r = roster();
    return RosterQueries::studentAOnline(r.students, r.inRoom);
}

bool RosterFace::justIsStartClass() const
{
    return state()->m_classStarted;
}

bool RosterFace::isUserPagePermissions() const
{
    return state()->m_pagePermission == QLatin1String("1");
}

QString RosterFace::getUserCamcera(const QString &userId) const
{
    // The flag picks the half of the stored pair: true the camera, false in getUserPhone() the
    // microphone.
    return RosterQueries::avState(roster().avStates, ownIdFor(userId), true);
}

QString RosterFace::getUserPhone(const QString &userId) const
{
    return RosterQueries::avState(roster().avStates, ownIdFor(userId), false);
}

QString RosterFace::getUserChanncel() const
{
    return state()->m_supplier;
}
