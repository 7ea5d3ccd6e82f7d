#include "OneToOneDailyLog.h"

#include "pc-common/log/mask/LogMask.h"
#include "StudentData.h"

namespace onetoone_sitin {

DebugLog::Upload OneToOneDailyLog::upload()
{
    const StudentData *r = StudentData::gestance();
    DebugLog::Upload u;
    u.apiUrl = r->m_apiUrl;
    u.apiVersion = r->m_apiVersion;
    u.appVersion = r->m_appVersion;
    // Joined as "<lesson>_<user>" by the upload rules.
    u.lessonId = r->m_lessonId;
    u.userName = r->m_userName;
    u.token = r->m_token;
    u.channelLogPath = r->m_extraLogFilePath;
    return u;
}

bool OneToOneDailyLog::open(const QStringList &extraSecrets)
{
    StudentData *r = StudentData::gestance();
    for (const QString &secret : QStringList{r->m_token, r->m_md5Pwd} + extraSecrets)
        LogMask::addSecretValue(secret);
    DebugLog *log = DebugLog::getInstance();
    log->setUploadSource(&OneToOneDailyLog::upload);
    // Each file is tried twice before it is kept for a later run.
    log->setUploadRules({true, 2});
    const bool opened = log->openLogFile(r->m_programName);
    r->m_logFilePath = log->logFilePath();
    return opened;
}

} // namespace onetoone_sitin
