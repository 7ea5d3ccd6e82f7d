/*
 * Splits a request text at its semicolons into fields by position, and blanks the token's position
 * for logging.
 */
#include "LogUploadRequest.h"

#include <QStringList>

namespace {
constexpr int kTokenField = 2;
}

LogUploadRequest LogUploadRequest::fromText(const QString &text)
{
    const QStringList f = text.split(QLatin1Char(';'));
    LogUploadRequest r;
    // value() gives an empty string for a missing field, so a short text still parses.
    r.apiBase = f.value(0);
    r.logFile = f.value(1);
    r.token = f.value(2);
    r.lessonId = f.value(3);
    r.appVersion = f.value(4);
    r.apiVersion = f.value(5);
    return r;
}

QString LogUploadRequest::maskedText(const QString &text)
{
    QStringList f = text.split(QLatin1Char(';'));
    if (f.size() > kTokenField && !f.at(kTokenField).isEmpty())
        f[kTokenField] = QStringLiteral("***");
    return f.join(QLatin1Char(';'));
}
