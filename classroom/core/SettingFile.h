#pragma once
#include <QString>
#include <QStringList>

class QSettings;

// The classroom settings file stuconfig.ini in the temp folder (server address items).
class SettingFile
{
public:
    static SettingFile *getInstance();
    // Tests pass their own file; the default is stuconfig.ini in the temp folder.
    explicit SettingFile(const QString &filePath = defaultFilePath());
    virtual ~SettingFile();
    SettingFile(const SettingFile &) = delete;
    SettingFile &operator=(const SettingFile &) = delete;

    static QString defaultFilePath();

    // Child keys of group "ItemLost".
    QStringList getItemLostList() const;
    // Value of key in group "SelectItem"; empty when missing.
    QString getSelectItem(const QString &key) const;

    QSettings *settings() const { return m_settings; }

private:
    QSettings *m_settings = nullptr;
};
