#pragma once
#include "onetoone-sitin/line/LineContext.h"

namespace sitin_small {

// What the shared line panel reads and writes of the observer's lesson
// record: the server in use, the platform request values and stuconfig.ini.
// The observer sends no quality events.
class SitinMiniLineContext : public onetoone_sitin::LineContext
{
public:
    static SitinMiniLineContext *instance();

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

} // namespace sitin_small
