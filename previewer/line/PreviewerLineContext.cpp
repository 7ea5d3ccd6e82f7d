/*
 * Answers the shared line-quality component's questions from the previewer's StudentData
 * singleton, the settings file and the HTTP client. The getters read the launch record at the
 * moment of the call and keep no copy, so a value changed elsewhere shows at the next call. Data
 * flows back in one place, switchServer, which writes a new address into the record.
 */
#include "PreviewerLineContext.h"

#include "classroom/core/SettingFile.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"

namespace previewer {

PreviewerLineContext *PreviewerLineContext::instance()
{
    static PreviewerLineContext context;
    return &context;
}

onetoone_sitin::HandlPingInfor::Options PreviewerLineContext::lineOptions()
{
    onetoone_sitin::HandlPingInfor::Options options;
    // Ten echoes waiting up to one second each make about 10 s of waiting, which leaves a margin
    // below the 25000 ms bound.
    options.ping.count = 10;
    options.ping.replyWaitSeconds = 1;
    options.ping.boundMs = 25000;
    options.watchCurrentLine = false;
    // Below the V2.4 base, as the previewer's other platform requests.
    options.uploadPath = QStringLiteral("/device/uploadPingTest?");
    options.uploadAfterFirstSweep = true;
    options.sweepIncludesRouter = false;
    options.serverDelayReport = true;
    return options;
}

QString PreviewerLineContext::serverAddress() const
{
    return StudentData::getInstance()->m_address;
}

QString PreviewerLineContext::preferredAddress() const
{
    return StudentData::getInstance()->m_preferredAddress;
}

// Both fields are written so that serverAddress and preferredAddress agree afterwards. The running
// link does not move: LuTCPSocket reads m_address when it next connects or restarts.
void PreviewerLineContext::switchServer(const QString &address)
{
    StudentData::getInstance()->m_address = address;
    StudentData::getInstance()->m_preferredAddress = address;
}

QString PreviewerLineContext::apiBase() const
{
    return LuHttpClient::getRunUrl(1);
}

QString PreviewerLineContext::apiVersion() const
{
    return StudentData::getInstance()->m_apiVersion;
}

QString PreviewerLineContext::appVersion() const
{
    return StudentData::getInstance()->m_appVersion;
}

QString PreviewerLineContext::token() const
{
    return StudentData::getInstance()->m_token;
}

QString PreviewerLineContext::userId() const
{
    // The previewer takes part as the lesson's teacher.
    return StudentData::getInstance()->m_selfInfo.userId;
}

QString PreviewerLineContext::systemInfo() const
{
    return StudentData::getInstance()->m_osName;
}

QString PreviewerLineContext::deviceInfo() const
{
    return StudentData::getInstance()->m_deviceInfo;
}

SettingFile *PreviewerLineContext::settings() const
{
    return SettingFile::getInstance();
}

void PreviewerLineContext::report(const QString &event, const QJsonObject &fields)
{
    Q_UNUSED(event)
    Q_UNUSED(fields)
}

} // namespace previewer
