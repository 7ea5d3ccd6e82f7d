/*
 * Stores the chosen camera, speaker or microphone in an INI file and reads a chosen id back. The
 * short save() passes the standard path to the longer one, which makes the folder, writes the keys
 * of one type and reports whether they reached the disk. chosenId() reads the standard path only.
 */
#include "DeviceChoiceWriter.h"

#include "platform/os/DocumentsFolder.h"
#include "platform/os/WholeFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace devicetest {

QString DeviceChoiceWriter::filePath()
{
    return DocumentsFolder::path() + QStringLiteral("/Lumo/temp/deviceInfo.dll");
}

bool DeviceChoiceWriter::save(int type, const QString &id, const QString &name)
{
    return save(filePath(), type, id, name);
}

bool DeviceChoiceWriter::save(const QString &path, int type, const QString &id, const QString &name)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qWarning().noquote() << "DeviceChoiceWriter::save no folder for" << path;
        return false;
    }
    // One larger than settings can be holds nothing usable: it is written anew.
    if (!WholeFile::withinCap(path, WholeFile::kSettingsCap, "DeviceChoiceWriter::save"))
        QFile::remove(path);
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Device"));
    switch (type) {
    case Camera:
        settings.setValue(QStringLiteral("carmer"), id);
        break;
    case Playback:
        settings.setValue(QStringLiteral("player"), id);
        settings.setValue(QStringLiteral("player_device_name"), name);
        break;
    case Recording:
        settings.setValue(QStringLiteral("recorder"), id);
        settings.setValue(QStringLiteral("recorder_device_name"), name);
        break;
    default:
        // An unknown type returns before any key is set.
        return false;
    }
    settings.endGroup();
    // Writes now instead of at some later point, so that the status returned next covers the write
    // itself. Keys of the other device types stay in the file.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString DeviceChoiceWriter::chosenId(int type)
{
    // Indexed by Type, which starts at 1, so slot 0 is a filler. The range check has to come
    // before the lookup.
    static const char *const keys[] = {"", "carmer", "player", "recorder"};
    if (type < Camera || type > Recording)
        return QString();
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    return settings.value(QStringLiteral("Device/") + QLatin1String(keys[type])).toString();
}

} // namespace devicetest
