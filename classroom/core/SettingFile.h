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

    // One key of "ItemLost", "ItemDelay" or "SelectItem" each.
    QString getItemLost(const QString &key) const;
    void setItemLost(const QString &key, const QString &value);
    QString getItemDelay(const QString &key) const;
    void setItemDelay(const QString &key, const QString &value);
    void setSelectItem(const QString &key, const QString &value);

    QSettings *settings() const { return m_settings; }

private:
    QString read(const QString &group, const QString &key) const;
    void write(const QString &group, const QString &key, const QString &value);

    QSettings *m_settings = nullptr;
};
