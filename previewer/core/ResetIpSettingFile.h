#pragma once
#include "classroom/core/ResetIpSettingFile.h"

namespace previewer {

class LuHttpClient;

// Start-up step of the previewer: stuconfig.ini removed as the shared step
// does, then the classroom server list asked of the platform with a signed
// form; the list (empty after any failure) goes to TemporaryParameter.
class ResetIpSettingFile : public ::ResetIpSettingFile
{
    Q_OBJECT
public:
    // Takes the process-wide client and its V2.4 base.
    explicit ResetIpSettingFile(QObject *parent = nullptr);
    // Tests: another base (host and path, no scheme).
    ResetIpSettingFile(const QString &base, QObject *parent);

protected:
    void fetchList(const QJsonObject &connection) override;

private:
    QString m_base;
};

} // namespace previewer
