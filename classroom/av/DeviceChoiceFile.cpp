/*
 * Looks up one key in the device file, opening it anew on each call and keeping nothing in
 * between.
 */
#include "DeviceChoiceFile.h"

#include "platform/os/DocumentsFolder.h"
#include "platform/os/WholeFile.h"

#include <QDir>
#include <QSettings>

QString DeviceChoiceFile::folderPath()
{
    return DocumentsFolder::subFolder(QStringLiteral("Lumo/temp"), false);
}

QString DeviceChoiceFile::filePath()
{
    return folderPath() + QStringLiteral("/deviceInfo.dll");
}

QString DeviceChoiceFile::value(const QString &key)
{
    const QString folder = folderPath();
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        return QString();
    }
    // Checked before QSettings parses the file; a refused file counts as no choice.
    if (!WholeFile::withinCap(filePath(), WholeFile::kSettingsCap, "DeviceChoiceFile::value"))
        return QString();
    QSettings settings(filePath(), QSettings::IniFormat);
    // The codec has to be set before the first value is read.
    settings.setIniCodec("UTF-8");
    settings.beginGroup(QStringLiteral("Device"));
    return settings.value(key).toString();
}
