/*
 * Looks up values in an INI-format settings file and turns them into base addresses, endpoint
 * addresses and environment names. An object keeps only the path: type() and text() each open the
 * file again, so selectedBase() opens it twice when the type is 0 or 1. The two static functions
 * work on an address alone and read no file.
 */
#include "RunEnvironmentFile.h"

#include "platform/os/ProgramPath.h"
#include "platform/os/WholeFile.h"

#include <QSettings>

RunEnvironmentFile::RunEnvironmentFile(const QString &path)
    : m_path(path.isEmpty() ? ProgramPath::beside(QStringLiteral("Dodud.dll")) : path)
{
}

QString RunEnvironmentFile::path() const
{
    return m_path;
}

int RunEnvironmentFile::type() const
{
    // A refused file counts as type 0, so selectedBase() goes on to the stage key and endpoint()
    // takes the test host.
    if (!WholeFile::withinCap(m_path, WholeFile::kSettingsCap, "RunEnvironmentFile::type"))
        return 0;
    QSettings s(m_path, QSettings::IniFormat);
    return s.value(QStringLiteral("EnvironmentType/type"), 0).toInt();
}

QString RunEnvironmentFile::text(const QString &key) const
{
    if (!WholeFile::withinCap(m_path, WholeFile::kSettingsCap, "RunEnvironmentFile::text"))
        return QString();
    QSettings s(m_path, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    return s.value(key).toString();
}

QString RunEnvironmentFile::selectedBase(const QString &group) const
{
    const int selected = type();
    if (selected != 0 && selected != 1)
        return QString();
    return text(group + (selected == 1 ? QStringLiteral("/formal") : QStringLiteral("/stage")));
}

QString RunEnvironmentFile::endpoint(const QString &formalHost, const QString &testHost, const QString &urlPath) const
{
    return QStringLiteral("https://") + (isFormal() ? formalHost : testHost) + urlPath;
}

// The marker may stand anywhere in the address. "stage3-x" does not match "stage-", because the
// digit comes before the dash, so it reaches its own entry.
QString RunEnvironmentFile::environmentTypeOf(const QString &base)
{
    static const char *const known[][2] = {
        {"pre-", "pre"}, {"stage-", "stage"}, {"dev-", "dev"}, {"stage2-", "stage2"}, {"stage3-", "stage3"}};
    for (const auto &k : known) {
        if (base.contains(QLatin1String(k[0])))
            return QLatin1String(k[1]);
    }
    const int dash = base.indexOf(QLatin1Char('-'));
    return dash >= 0 ? base.left(dash) : QStringLiteral("api");
}

// "stage2" and "stage3" have no number of their own and give 1, as "api" does.
int RunEnvironmentFile::environmentNumberOf(const QString &base)
{
    const QString type = environmentTypeOf(base);
    if (type == QLatin1String("pre"))
        return 3;
    if (type == QLatin1String("stage"))
        return 2;
    if (type == QLatin1String("dev"))
        return 4;
    return 1;
}
