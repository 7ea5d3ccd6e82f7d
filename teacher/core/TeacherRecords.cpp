#include "TeacherRecords.h"

#include "DebugLog.h"
#include "LuHttpClient.h"
#include "StudentData.h"

void TeacherRecords::handOut(StudentData *record)
{
    DebugLog::getInstance()->setLesson(
        [record] {
            DebugLog::Lesson l;
            l.secrets = QStringList{record->token, record->channelKey};
            l.lessonId = record->lessonId;
            l.userName = record->userName;
            l.token = record->token;
            l.apiUrl = LuHttpClient::getInstance()->baseUrl();
            return l;
        },
        [record](const QString &path) {
            if (record->logFilePath != path)
                record->previousLogFilePath = record->logFilePath;
            record->logFilePath = path;
        });
    LuHttpClient::setRecordValues([record] {
        return LuHttpClient::RecordValues{record->token, record->apiVersion, record->appVersion};
    });
}
