#pragma once
#include "onetoone-sitin/line/HandlPingInfor.h"
#include "onetoone-sitin/line/LineContext.h"

namespace previewer {

// The previewer's side of the shared line-quality component: its launch
// record, the settings file, the platform base of its HTTP client. The
// previewer keeps no quality events.
class PreviewerLineContext : public onetoone_sitin::LineContext
{
public:
    static PreviewerLineContext *instance();
    // How the previewer runs the shared component: ten echoes of up to a
    // second and a margin, no watch of its own (the network view asks for
    // the current line's delay), the test uploaded after the first sweep.
    static onetoone_sitin::HandlPingInfor::Options lineOptions();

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

} // namespace previewer
