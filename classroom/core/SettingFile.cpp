/*
 * Stores small text settings in one ini file through a single QSettings object. The public getters
 * and setters choose a group, and read() and write() do the access inside it. Without a settings
 * object, reads give empty results and writes do nothing.
 */
#include "SettingFile.h"

#include "LaunchFile.h"
#include "platform/os/WholeFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

SettingFile *SettingFile::getInstance()
{
    // Built on the first call and destroyed at program exit.
    static SettingFile instance;
    return &instance;
}

QString SettingFile::defaultFilePath()
{
    return LaunchFile::tempFolder() + QStringLiteral("stuconfig.ini");
}

SettingFile::SettingFile(const QString &filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir(folder).exists()) {
        if (QDir().mkpath(folder))
            // The launch files beside it carry the token.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else
            qWarning() << "SettingFile::SettingFile cannot create" << folder;
    }
    // One larger than settings can be holds nothing usable: it is written anew.
    if (!WholeFile::withinCap(filePath, WholeFile::kSettingsCap, "SettingFile::SettingFile"))
        QFile::remove(filePath);
    // QSettings loads the file when it is built, so the folder and size checks have to come first.
    m_settings = new QSettings(filePath, QSettings::IniFormat);
    // Has to precede the first access: without a codec, Qt 5 does not treat the ini text as UTF-8.
    m_settings->setIniCodec("UTF-8");
}

SettingFile::~SettingFile()
{
    // The QSettings destructor writes out changes that are still pending.
    delete m_settings;
}

QStringList SettingFile::getItemLostList() const
{
    if (!m_settings)
        return {};
    m_settings->beginGroup(QStringLiteral("ItemLost"));
    const QStringList keys = m_settings->childKeys();
    // Groups nest, so each beginGroup() needs its endGroup(): left open, the next read of
    // "SelectItem" would look in "ItemLost/SelectItem".
    m_settings->endGroup();
    return keys;
}

QString SettingFile::getSelectItem(const QString &key) const
{
    return read(QStringLiteral("SelectItem"), key);
}

QString SettingFile::read(const QString &group, const QString &key) const
{
    if (!m_settings)
        return QString();
    m_settings->beginGroup(group);
    // A missing key gives an empty text, the same as a stored empty value.
    const QString value = m_settings->value(key).toString();
    m_settings->endGroup();
    return value;
}

void SettingFile::write(const QString &group, const QString &key, const QString &value)
{
    if (!m_settings)
        return;
    m_settings->beginGroup(group);
    // QSettings keeps the value in memory and writes the file later, so the file may lag behind
    // for a moment.
    m_settings->setValue(key, value);
    m_settings->endGroup();
}

QString SettingFile::getItemLost(const QString &key) const
{
    return read(QStringLiteral("ItemLost"), key);
}

void SettingFile::setItemLost(const QString &key, const QString &value)
{
    write(QStringLiteral("ItemLost"), key, value);
}

QString SettingFile::getItemDelay(const QString &key) const
{
    return read(QStringLiteral("ItemDelay"), key);
}

void SettingFile::setItemDelay(const QString &key, const QString &value)
{
    write(QStringLiteral("ItemDelay"), key, value);
}

void SettingFile::setSelectItem(const QString &key, const QString &value)
{
    write(QStringLiteral("SelectItem"), key, value);
}
