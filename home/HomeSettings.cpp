/*
 * Reads the home's texts and production hosts from LumoSettings, looking each value up by its key
 * on every call.
 */
#include "HomeSettings.h"

#include "platform/os/LumoSettings.h"

QString HomeSettings::productDisplayName()
{
    return LumoSettings::text(QStringLiteral("Home/productDisplayName"));
}

QString HomeSettings::windowTitlePrefix()
{
    return LumoSettings::text(QStringLiteral("Home/windowTitlePrefix"));
}

QString HomeSettings::productionHost(Host host)
{
    // Indexed by Host, so the order must match the enum: MiniHost is 2 and picks
    // "Home/productionMiniHost".
    static const char *const keys[] = {"Home/productionApiHost", "Home/productionStudyHost", "Home/productionMiniHost",
                                       "Home/productionWebHost"};
    return LumoSettings::text(QLatin1String(keys[host]));
}
