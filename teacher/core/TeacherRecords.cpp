#include "TeacherRecords.h"

#include "pc-common/log/DebugLog.h"
#include "classroom/core/LessonValues.h"
#include "pc-common/log/mask/LogMask.h"
#include "classroom/core/LuHttpClient.h"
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
        // At the end the teacher sends the previous run's file as well.
        u.channelLogPath = record->previousLogFilePath;
        return u;
    });
    LessonValues::setAccessor([record] {
        LessonValues v;
        v.apiUrl = LuHttpClient::getInstance()->baseUrl();
        v.studyUrl = LuHttpClient::getInstance()->getRunUrl(0);
        v.lessonId = record->lessonIdText;
        v.teacherId = record->teacher.userId;
        v.ownUserId = record->currentUserId;
        v.apiVersion = record->apiVersion;
        v.appVersion = record->appVersion;
        v.token = record->token;
        return v;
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
