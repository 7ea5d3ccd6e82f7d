/*
 * Looks up single values in an INI file, by default lumo.ini beside the program. Each lookup
 * resolves the path, checks the file with WholeFile::withinCap() and opens a fresh QSettings.
 * text() is value() turned into a string.
 */
#include "LumoSettings.h"

#include "ProgramPath.h"
#include "WholeFile.h"

#include <QSettings>

namespace {
QString &overridePath()
{
    static QString p;
    return p;
}
}

void LumoSettings::setFilePath(const QString &path)
{
    overridePath() = path;
}

QString LumoSettings::filePath()
{
    return overridePath().isEmpty() ? ProgramPath::beside(QStringLiteral("lumo.ini")) : overridePath();
}

QVariant LumoSettings::value(const QString &key, const QVariant &defaultValue)
{
    const QString path = filePath();
    if (!WholeFile::withinCap(path, WholeFile::kSettingsCap, "LumoSettings::value"))
        return defaultValue;
    QSettings s(path, QSettings::IniFormat);
    // Has to be set before the first read, since the codec decodes values as they are read.
    s.setIniCodec("UTF-8");
    return s.value(key, defaultValue);
}

QString LumoSettings::text(const QString &key, const QString &defaultValue)
{
    return value(key, defaultValue).toString();
}
