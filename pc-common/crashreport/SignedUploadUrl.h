#pragma once
#include <QMap>
#include <QString>
#include <QUrl>

// The address of the platform's log service for one signed upload, shared by
// the log and the dump uploads.
class SignedUploadUrl
{
public:
    // Local time as the signature wants it: "yyyyMMddhhmmss".
    static QString timestampNow();
    // "http://" + apiBase + "/log/logUpload?" + the pairs in key order, each
    // value percent-encoded, then "sign", the upper-case MD5 over the raw
    // "key=value&..." text.
    static QUrl logUpload(const QString &apiBase, const QMap<QString, QString> &params);
    // The URL for a log line: the values of "token" and "sign" as "***".
    static QString masked(const QUrl &url);
};
