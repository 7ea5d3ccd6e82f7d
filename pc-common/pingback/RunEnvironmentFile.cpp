/*
 * Looks up the selected environment in an INI-format settings file and builds addresses from it.
 * Only the path is stored, so each query opens the file again, and selectedBase() and endpoint()
 * both rest on type().
 */
#include "RunEnvironmentFile.h"

#include "ProgramPath.h"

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
    QSettings s(m_path, QSettings::IniFormat);
    // Text that is not a number also turns into 0 and so selects stage.
    return s.value(QStringLiteral("EnvironmentType/type"), 0).toInt();
}

QString RunEnvironmentFile::text(const QString &key) const
{
    QSettings s(m_path, QSettings::IniFormat);
    // QSettings needs the codec before the first value is read.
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
