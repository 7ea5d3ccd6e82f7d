/*
 * Turns classroom actions and measurements into named events with a JSON object and hands them to
 * LuQosManager. Event methods fill in their values, some by way of reportWithIp() or
 * reportStudent(), and all of them pass through report(), which queues the event with the manager
 * that manager() selects. The class keeps no record of earlier events, so it asks for no order of
 * calls between them.
 */
#include "LuQosApiMannager.h"

#include "LuQosManager.h"

#include <QJsonObject>

namespace {
const QString kSocketIp = QStringLiteral("socketIp");
const QString kStudentId = QStringLiteral("student_id");
}

LuQosApiMannager::LuQosApiMannager(QObject *parent)
    : QObject(parent)
{
}

// A manager given here receives the reports instead of the process-wide one; a null pointer falls
// back to LuQosManager::getInstance().
LuQosApiMannager::LuQosApiMannager(LuQosManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
}

LuQosApiMannager *LuQosApiMannager::getInstance()
{
    // Created on the first call, without a parent, and never deleted, so the pointer stays valid
    // until the process ends.
    static LuQosApiMannager *instance = new LuQosApiMannager;
    return instance;
}

// Asked anew for each report, so the shared manager is not fetched before something needs it.
LuQosManager *LuQosApiMannager::manager() const
{
    return m_manager ? m_manager : LuQosManager::getInstance();
}

// The one way out for events. Something that must apply to every event belongs here;
// registerClassroomInfo() is the only call that goes round it.
void LuQosApiMannager::report(const QString &event, const QJsonObject &data)
{
    manager()->addBePushedMsg(event, data);
}

// The address is not checked: an empty one is still sent, as an empty "socketIp".
void LuQosApiMannager::reportWithIp(const QString &event, const QString &currentIp)
{
    report(event, QJsonObject{{kSocketIp, currentIp}});
}

// Adds the student the action is aimed at. The id travels as text under "student_id", spelled with
// an underscore unlike the other keys.
void LuQosApiMannager::reportStudent(const QString &event, const QString &userId, const QString &currentIp)
{
    report(event, QJsonObject{{kSocketIp, currentIp}, {kStudentId, userId}});
}

void LuQosApiMannager::clickClass(const QString &currentIp)
{
    reportWithIp(QStringLiteral("LUMCloudClassroom_teacher_click_class"), currentIp);
}

// One method serves two events: true reports the pointer being picked, false its removal. The JSON
// object is the same, so only the event name tells them apart.
void LuQosApiMannager::clickPointer(const QString &currentIp, bool isClick)
{
    reportWithIp(isClick ? QStringLiteral("LUMCloudClassroom_teacher_click_pointer")
                         : QStringLiteral("LUMCloudClassroom_teacher_remove_pointer"),
                 currentIp);
}

void LuQosApiMannager::clickTimer(const QString &currentIp)
{
    reportWithIp(QStringLiteral("LUMCloudClassroom_teacher_click_timer"), currentIp);
}

void LuQosApiMannager::clickSelection(const QString &currentIp)
{
    reportWithIp(QStringLiteral("LUMCloudClassroom_teacher_click_selection"), currentIp);
}

// responderIsSuccess() uses this same event name. A record from here has no "student_id" and no
// "ifSelected", which is how the two can be told apart.
void LuQosApiMannager::clickResponder(const QString &currentIp)
{
    reportWithIp(QStringLiteral("LUMCloudClassroom_teacher_click_responder"), currentIp);
}

// The student's two responder events add no values here, not even the socket address.
void LuQosApiMannager::clickStuResponder()
{
    report(QStringLiteral("LUMCloudClassroom_student_click_responder"), QJsonObject());
}

// The event name alone carries the message, as no field states the outcome.
void LuQosApiMannager::clickStuResponderSuccess()
{
    report(QStringLiteral("LUMCloudClassroom_student_result_responder"), QJsonObject());
}

void LuQosApiMannager::clickCountdown(const QString &currentIp)
{
    reportWithIp(QStringLiteral("LUMCloudClassroom_teacher_click_countdown"), currentIp);
}

void LuQosApiMannager::clickReward(const QString &userId, const QString &currentIp)
{
    reportStudent(QStringLiteral("LUMCloudClassroom_teacher_click_reward"), userId, currentIp);
}

// Only the student and the address are sent. The record does not say whether the permission was
// given or withdrawn.
void LuQosApiMannager::clickAuthorization(const QString &userId, const QString &currentIp)
{
    reportStudent(QStringLiteral("LUMCloudClassroom_teacher_click_authorization"), userId, currentIp);
}

// As with the authorization event, no on or off state is included.
void LuQosApiMannager::clickMute(const QString &userId, const QString &currentIp)
{
    reportStudent(QStringLiteral("LUMCloudClassroom_teacher_click_mute"), userId, currentIp);
}

void LuQosApiMannager::clickAullmute(const QString &currentIp)
{
    reportWithIp(QStringLiteral("LUMCloudClassroom_teacher_click_Allmute"), currentIp);
}

// Status 1 reports "DownStage"; every other value, 0 and 2 alike, reports "OnStage".
void LuQosApiMannager::clickGoingdown(const QString &userId, int status, const QString &currentIp)
{
    reportStudent(status == 1 ? QStringLiteral("LUMCloudClassroom_teacher_click_DownStage")
                              : QStringLiteral("LUMCloudClassroom_teacher_click_OnStage"),
                  userId, currentIp);
}

void LuQosApiMannager::responderIsSuccess(const QString &userId, bool ifSelected, const QString &currentIp)
{
    // "ifSelected" is sent as a JSON boolean, whereas the address and the student id are strings.
    report(QStringLiteral("LUMCloudClassroom_teacher_click_responder"),
           QJsonObject{{kSocketIp, currentIp}, {kStudentId, userId}, {QStringLiteral("ifSelected"), ifSelected}});
}

void LuQosApiMannager::networkQuality(const QString &lost, const QString &delay, const QString &currentIp)
{
    // The same address goes out under two keys. The measurements stay strings, so a loss of "3" is
    // sent as text and not as a number. QJsonObject keeps its keys sorted, so the order written
    // here has no effect.
    report(QStringLiteral("LUMsocketIpNetworkQuality"),
           QJsonObject{{kSocketIp, currentIp},
                       {QStringLiteral("currentSocketIp"), currentIp},
                       {QStringLiteral("lost"), lost},
                       {QStringLiteral("delay"), delay}});
}

// Reports success and failure alike, despite the method's name: "result" and "errMsg" are passed
// on exactly as the caller gives them.
void LuQosApiMannager::enterClassroomSuccess(const QString &lessonStartTime, const QString &lessonEndTime,
                                             const QString &result, const QString &errMsg, const QString &currentIp)
{
    report(QStringLiteral("LUMenterClassroomFinished"),
           QJsonObject{{kSocketIp, currentIp},
                       {QStringLiteral("lessonPlanStartTime"), lessonStartTime},
                       {QStringLiteral("lessonPlanEndTime"), lessonEndTime},
                       {QStringLiteral("result"), result},
                       {QStringLiteral("errMsg"), errMsg}});
}

// Carries no socket address, unlike enterClassroomSuccess(). The lesson times use the same keys in
// both events.
void LuQosApiMannager::JoinClassroom(const QString &lessonId, const QString &lessonType,
                                     const QString &lessonStartTime, const QString &lessonEndTime)
{
    report(QStringLiteral("LUMenterClassroom"),
           QJsonObject{{QStringLiteral("lessonId"), lessonId},
                       {QStringLiteral("lessonType"), lessonType},
                       {QStringLiteral("lessonPlanStartTime"), lessonStartTime},
                       {QStringLiteral("lessonPlanEndTime"), lessonEndTime}});
}

// Status 1 means that the camera is closed. Every other value is reported as "open", so 0 gives
// "open".
void LuQosApiMannager::openCameraStatus(int status, const QString &currentIp)
{
    report(QStringLiteral("LUMcamera"),
           QJsonObject{{kSocketIp, currentIp},
                       {QStringLiteral("cameraStatus"), status == 1 ? QStringLiteral("close") : QStringLiteral("open")}});
}

// The address is doubled under "currentSocketIp", as in networkQuality().
void LuQosApiMannager::socketDisconnect(const QString &errMsg, const QString &currentIp)
{
    report(QStringLiteral("LUMsocketDisconnect"),
           QJsonObject{{kSocketIp, currentIp},
                       {QStringLiteral("currentSocketIp"), currentIp},
                       {QStringLiteral("errMsg"), errMsg}});
}

// All seven arguments are strings, so the compiler cannot notice two that are swapped; callers
// must keep to the declared order.
void LuQosApiMannager::audioQuality(const QString &channel, const QString &sendLossRate, const QString &recvLossRate,
                                    const QString &receivedFrameRate, const QString &videoLost, const QString &audioLost,
                                    const QString &currentIp)
{
    report(QStringLiteral("LUMaudioQuality"),
           QJsonObject{{kSocketIp, currentIp},
                       {QStringLiteral("channel"), channel},
                       {QStringLiteral("sendLossRate"), sendLossRate},
                       {QStringLiteral("recvLossRate"), recvLossRate},
                       {QStringLiteral("receivedFrameRate"), receivedFrameRate},
                       {QStringLiteral("videoLost"), videoLost},
                       {QStringLiteral("audioLost"), audioLost}});
}

// Several keys differ from the parameter names: downStartTime becomes "startDownLoadTime",
// downEndTime "endDownLoadTime" and downResult "downLoadResult". Here too all arguments are
// strings, so their order matters.
void LuQosApiMannager::coursewareReport(const QString &url, const QString &downStartTime, const QString &downEndTime,
                                        const QString &fileName, const QString &fileType, const QString &downResult,
                                        const QString &currentIp)
{
    report(QStringLiteral("LUMcourseware"),
           QJsonObject{{kSocketIp, currentIp},
                       {QStringLiteral("coursewareUrl"), url},
                       {QStringLiteral("startDownLoadTime"), downStartTime},
                       {QStringLiteral("endDownLoadTime"), downEndTime},
                       {QStringLiteral("fileName"), fileName},
                       {QStringLiteral("fileType"), fileType},
                       {QStringLiteral("downLoadResult"), downResult}});
}

// Not an event: the address goes straight to the manager and nothing is passed to report().
void LuQosApiMannager::registerClassroomInfo(const QString &serverip)
{
    manager()->registerClassroomInfo(serverip);
}
