#pragma once
#include <QJsonObject>
#include <QString>

class SettingFile;

namespace onetoone_sitin {

// What the line-quality component reads and writes of its program: the
// server address in use and the chosen line, the values of its platform
// requests, the settings file "stuconfig.ini" and its quality events. Each
// program fills one from its own record.
class LineContext
{
public:
    virtual ~LineContext() = default;

    virtual QString serverAddress() const = 0;
    virtual QString preferredAddress() const = 0;
    // The user chose another line: it becomes the server address and the chosen line.
    virtual void switchServer(const QString &address) = 0;

    virtual QString apiBase() const = 0; // host and version path, no scheme
    virtual QString apiVersion() const = 0;
    virtual QString appVersion() const = 0;
    virtual QString token() const = 0;
    virtual QString userId() const = 0;
    virtual QString systemInfo() const = 0;
    virtual QString deviceInfo() const = 0;

    // May be null: readers then give empty texts, writers do nothing.
    virtual SettingFile *settings() const = 0;

    virtual void report(const QString &event, const QJsonObject &fields) = 0;
};

} // namespace onetoone_sitin
