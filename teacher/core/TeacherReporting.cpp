/*
 * Hands the teacher's identity to the two reporters: the launch text and role to the quality
 * manager, the application and user to the usage manager. Both read the current ProgramProfile, so
 * that must be set first.
 */
#include "TeacherReporting.h"

#include "pc-common/qos/LuQosManager.h"
#include "pc-common/pingback/PingbackManager.h"
#include "pc-common/profile/ProgramProfile.h"
#include "StudentData.h"

QString TeacherReporting::qosLaunchText(const QString &launchText)
{
    QString text = launchText;
    // A plain text replacement, wherever the word occurs: {"liveroomId":"7"} becomes
    // {"lessonId":"7"}, while "liveRoomId" stays because case counts.
    text.replace(QStringLiteral("liveroomId"), QStringLiteral("lessonId"), Qt::CaseSensitive);
    return text;
}

void TeacherReporting::startQuality(const QString &launchText, LuQosManager *qos)
{
    qos->initQosManager(qosLaunchText(launchText), ProgramProfile::current().qosRole);
}

void TeacherReporting::startUsage(const StudentData &record, lumopingback::PingbackManager *usage)
{
    const ProgramProfile &profile = ProgramProfile::current();
    usage->setAppInfo(profile.usageCompany, profile.usageBusiness, record.appVersion);
    // The own id, not a student's: these are the teacher's records.
    usage->setUserInfo(record.currentUserId, profile.platformUserType);
}
