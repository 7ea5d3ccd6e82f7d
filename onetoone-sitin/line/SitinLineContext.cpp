/*
 * Answers the line component's questions from the program-wide launch record, settings and
 * reporter. No value is kept here, so each getter shows the record as it is at the call, including
 * the effect of an earlier switchServer.
 */
#include "SitinLineContext.h"

#include "onetoone-sitin/qos/LuQosManager.h"
#include "classroom/core/SettingFile.h"
#include "onetoone-sitin/core/StudentData.h"

namespace onetoone_sitin {

SitinLineContext *SitinLineContext::instance()
{
    static SitinLineContext context;
    return &context;
}

QString SitinLineContext::serverAddress() const
{
    return StudentData::gestance()->m_address;
}

QString SitinLineContext::preferredAddress() const
{
    return StudentData::gestance()->m_preferredIp;
}

void SitinLineContext::switchServer(const QString &address)
{
    // Both fields move together: serverAddress() and preferredAddress() read them separately and
    // would name different servers if only one were set.
    StudentData::gestance()->m_address = address;
    StudentData::gestance()->m_preferredIp = address;
}

QString SitinLineContext::apiBase() const
{
    return StudentData::gestance()->m_apiUrl;
}

QString SitinLineContext::apiVersion() const
{
    return StudentData::gestance()->m_apiVersion;
}

QString SitinLineContext::appVersion() const
{
    return StudentData::gestance()->m_appVersion;
}

QString SitinLineContext::token() const
{
    return StudentData::gestance()->m_token;
}

QString SitinLineContext::userId() const
{
    return StudentData::gestance()->m_selfInfo.userId;
}

QString SitinLineContext::systemInfo() const
{
    return StudentData::gestance()->m_osName;
}

QString SitinLineContext::deviceInfo() const
{
    return StudentData::gestance()->m_deviceInfo;
}

SettingFile *SitinLineContext::settings() const
{
    return SettingFile::getInstance();
}

void SitinLineContext::report(const QString &event, const QJsonObject &fields)
{
    // Events go straight to the shared reporter, with the event name and fields unchanged.
    LuQosManager::getInstance()->addBePushedMsg(event, fields);
}

} // namespace onetoone_sitin
