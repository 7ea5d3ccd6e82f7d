/*
 * Gathers the values the message engine speaks with into one copy, taken from the lesson record,
 * the room state and the program's profile. Later changes to those sources do not reach a session
 * already read.
 */
#include "StudentSession.h"

#include "ClassroomWords.h"
#include "pc-common/profile/ProgramProfile.h"
#include "RoomState.h"
#include "StudentData.h"
#include "TemporaryParameter.h"

SocketHandlerSession StudentSession::read()
{
    const StudentData *sd = StudentData::gestance();
    SocketHandlerSession s;
    s.userId = sd->m_currentUserId;
    // Empty when the launch text's student list did not include the current user, even though
    // userId is set.
    s.selfId = sd->m_self.userId;
    s.teacherId = sd->m_teacher.userId;
    s.lessonId = sd->m_lessonId;
    s.liveroomId = sd->m_liveroomId;
    s.token = sd->m_token;
    s.md5Pwd = sd->m_md5Pwd;
    s.appVersion = sd->m_appVersion;
    s.osName = sd->m_osName;
    s.phone = sd->m_mobileNo;
    s.deviceInfo = sd->m_deviceInfo;
    s.lat = sd->m_lat;
    s.lng = sd->m_lng;
    s.userName = sd->m_userName;
    // The room state must be set before this call, as its pointer is used directly.
    s.networkName = RoomState::current()->m_networkName;
    s.lessonStart = sd->m_startTimeNumber;
    s.lessonEnd = sd->m_endTimeNumber;
    s.students = sd->m_student;
    s.userType = ProgramProfile::current().roomUserType;
    s.plat = ClassroomWords::platValue;
    return s;
}
