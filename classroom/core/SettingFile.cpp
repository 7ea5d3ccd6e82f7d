#include "SettingFile.h"

#include "LaunchFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

SettingFile *SettingFile::getInstance()
{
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
    m_settings = new QSettings(filePath, QSettings::IniFormat);
    m_settings->setIniCodec("UTF-8");
}

SettingFile::~SettingFile()
{
    delete m_settings;
}

QStringList SettingFile::getItemLostList() const
{
    m_settings->beginGroup(QStringLiteral("ItemLost"));
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    return keys;
}

QString SettingFile::getSelectItem(const QString &key) const
{
    return m_settings->value(QStringLiteral("SelectItem/") + key).toString();
}
