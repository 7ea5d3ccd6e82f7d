#include "TeacherRecords.h"

#include "DebugLog.h"
#include "LogMask.h"
#include "LuHttpClient.h"
#include "StudentData.h"

void TeacherRecords::handOut(StudentData *record)
{
    // Read at each upload, as the record may change during the lesson.
    DebugLog::getInstance()->setUploadSource([record] {
        DebugLog::Upload u;
        u.apiUrl = LuHttpClient::getInstance()->baseUrl();
        u.apiVersion = record->apiVersion;
        u.appVersion = record->appVersion;
        u.lessonId = record->lessonId;
        u.userName = record->userName;
        u.token = record->token;
        return u;
    });
    LuHttpClient::setRecordValues([record] {
        return LuHttpClient::RecordValues{record->token, record->apiVersion, record->appVersion};
    });
}

bool TeacherRecords::openDailyLog(StudentData *record, const QString &programFileName)
{
    // Secrets known by value are masked wherever a log line quotes them.
    for (const QString &secret : {record->token, record->channelKey})
        LogMask::addSecretValue(secret);
    DebugLog *log = DebugLog::getInstance();
    const bool opened = log->openLogFile(programFileName);
    if (record->logFilePath != log->logFilePath())
        record->previousLogFilePath = record->logFilePath;
    record->logFilePath = log->logFilePath();
    return opened;
}
