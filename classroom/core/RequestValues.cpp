/*
 * Each accessor hands out a reference to one static value, created on the first call; callers
 * change the value by assigning through the reference.
 */
#include "RequestValues.h"

#include "platform/os/LumoSettings.h"

QString &RequestValues::apiVersion()
{
    static QString value = QStringLiteral("2.5");
    return value;
}

QString &RequestValues::appVersion()
{
    static QString value = QStringLiteral("2.4.001");
    return value;
}

QString &RequestValues::token()
{
    static QString value;
    return value;
}

QString &RequestValues::currentUserId()
{
    static QString value;
    return value;
}

QString &RequestValues::liveroomId()
{
    // The setting is read at the first call only, so later changes to the settings do not show
    // here.
    static QString value = LumoSettings::text(QStringLiteral("Environment/placeholderLiveroomId"));
    return value;
}

QString &RequestValues::miniUrl()
{
    static QString value = LumoSettings::text(QStringLiteral("Environment/devMiniUrl"));
    return value;
}

QString &RequestValues::miniH5()
{
    static QString value = LumoSettings::text(QStringLiteral("Environment/devMiniH5"));
    return value;
}
