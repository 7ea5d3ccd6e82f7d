/*
 * Adapts the lesson record to the interface of the shared line component. Values are read from
 * StudentData at each call, not cached, so a change to the record shows at the next read.
 */
#include "SitinMiniLineContext.h"

#include "classroom/core/SettingFile.h"
#include "classroom/core/StudentData.h"

namespace sitin_small {

// Built at the first call and kept until the process ends; callers share it and must not delete
// it.
SitinMiniLineContext *SitinMiniLineContext::instance()
{
    static SitinMiniLineContext context;
    return &context;
}

QString SitinMiniLineContext::serverAddress() const
{
    return StudentData::gestance()->m_address;
}

QString SitinMiniLineContext::preferredAddress() const
{
    return StudentData::gestance()->m_preferredAddress;
}

void SitinMiniLineContext::switchServer(const QString &address)
{
    // Both fields change together, so serverAddress and preferredAddress agree after a switch, and
    // the next ping of the line watch goes to the new address.
    StudentData *record = StudentData::gestance();
    record->m_address = address;
    record->m_preferredAddress = address;
}

QString SitinMiniLineContext::apiBase() const
{
    return StudentData::gestance()->m_apiUrl;
}

QString SitinMiniLineContext::apiVersion() const
{
    return StudentData::gestance()->m_apiVersion;
}

QString SitinMiniLineContext::appVersion() const
{
    return StudentData::gestance()->m_appVersion;
}

QString SitinMiniLineContext::token() const
{
    return StudentData::gestance()->m_token;
}

QString SitinMiniLineContext::userId() const
{
    return StudentData::gestance()->m_currentUserId;
}

QString SitinMiniLineContext::systemInfo() const
{
    return StudentData::gestance()->m_osName;
}

QString SitinMiniLineContext::deviceInfo() const
{
    return StudentData::gestance()->m_deviceInfo;
}

SettingFile *SitinMiniLineContext::settings() const
{
    return SettingFile::getInstance();
}

void SitinMiniLineContext::report(const QString &, const QJsonObject &)
{
}

} // namespace sitin_small
