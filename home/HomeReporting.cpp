/*
 * Passes start-up values to the reporting singletons: the role to both quality-of-service
 * managers, profile and session values to the usage sender, and finally the launch event.
 * reportLaunch uses the same LuQosManager that initReporters sets up, so initReporters comes
 * first.
 */
#include "HomeReporting.h"

#include "HomeSession.h"
#include "pc-common/qos/LuQosManager.h"
#include "onetoone-sitin/qos/LuQosManagerForStuM.h"
#include "pc-common/pingback/PingbackManager.h"
#include "pc-common/profile/ProgramProfile.h"

#include <QJsonObject>

void HomeReporting::initReporters(const QString &role)
{
    LuQosManager::getInstance()->initQosManager(QString(), role);
    LuQosManagerForStuM::getInstance()->initQosManager(QString(), role);
}

void HomeReporting::setUsageValues(const ProgramProfile &profile, const HomeSession &session)
{
    lumopingback::PingbackManager *pingback = lumopingback::PingbackManager::getInstance();
    pingback->setAppInfo(profile.usageCompany, profile.usageBusiness, session.appVersion);
    pingback->setUserInfo(session.userId, profile.platformUserType);
}

void HomeReporting::reportLaunch(const QString &appVersion, qint64 msSinceStart)
{
    // Integer division drops the remainder: 4999 ms is sent as "4", anything under a second as
    // "0".
    LuQosManager::getInstance()->addBePushedMsg(
        QStringLiteral("appLanuch"),
        {{QStringLiteral("appVersion"), appVersion}, {QStringLiteral("time"), QString::number(msSinceStart / 1000)}});
}
