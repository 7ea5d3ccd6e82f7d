#pragma once
#include "LineContext.h"

namespace onetoone_sitin {

// The sit-in classroom's line context: its launch record, the settings file
// and the sit-in reporter.
class SitinLineContext : public LineContext
{
public:
    static SitinLineContext *instance();

    QString serverAddress() const override;
    QString preferredAddress() const override;
    void switchServer(const QString &address) override;
    QString apiBase() const override;
    QString apiVersion() const override;
    QString appVersion() const override;
    QString token() const override;
    QString userId() const override;
    QString systemInfo() const override;
    QString deviceInfo() const override;
    SettingFile *settings() const override;
    void report(const QString &event, const QJsonObject &fields) override;
};

} // namespace onetoone_sitin
