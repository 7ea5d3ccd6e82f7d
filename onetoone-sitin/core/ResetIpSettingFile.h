#pragma once
#include "classroom/core/ResetIpSettingFile.h"

namespace onetoone_sitin {

// Start-up step of the one-to-one classrooms: stuconfig.ini removed as the
// shared step does, then the preferred server list asked of the platform
// with a signed form into TemporaryParameter.
class ResetIpSettingFile : public ::ResetIpSettingFile
{
    Q_OBJECT
public:
    explicit ResetIpSettingFile(QObject *parent = nullptr);

protected:
    void fetchList(const QJsonObject &connection) override;
};

} // namespace onetoone_sitin
