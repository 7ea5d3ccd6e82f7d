#pragma once
#include <QString>

// The text a classroom sends to "server-listen": six fields, each followed by
// ";" (API base, log file, token, lesson id, application version, API
// version). Nothing is escaped, so a field never holds ";".
class LogUploadRequest
{
public:
    static LogUploadRequest fromText(const QString &text);

    // The same text with the token's value replaced by "***", for log lines.
    static QString maskedText(const QString &text);

    QString apiBase;
    QString logFile;
    QString token;
    QString lessonId;
    QString appVersion;
    QString apiVersion;
};
