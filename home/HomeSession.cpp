/*
 * Creates the single HomeSession on first use and derives its version code.
 */
#include "HomeSession.h"

#include "platform/os/LumoSettings.h"

#include <QStringList>

HomeSession &HomeSession::instance()
{
    static HomeSession session;
    return session;
}

HomeSession::HomeSession()
    // Development addresses until the environment file is read.
    : miniUrl(LumoSettings::text(QStringLiteral("Environment/devMiniUrl")))
    , miniH5(LumoSettings::text(QStringLiteral("Environment/devMiniH5")))
{
    // Member defaults are already set here, so appVersion is filled. A later change of appVersion
    // does not update versionCode.
    versionCode = versionCodeOf(appVersion);
}

QString HomeSession::versionCodeOf(const QString &appVersion)
{
    const QStringList parts = appVersion.split(QLatin1Char('.'));
    // value() gives an empty text for a missing part: "5.04" becomes "504".
    return QStringLiteral("%1%2%3").arg(parts.value(0), parts.value(1), parts.value(2));
}
