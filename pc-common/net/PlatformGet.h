#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// The platform's blocking GET with a token: the token in X-AUTH-TOKEN, the
// parameters as key=value&... (key order, no encoding) in Common-Params, the
// URL asked as given. One 302 is followed (the token only to the same scheme,
// host and port; never from https to http). Empty on time-out or error.
class PlatformGet
{
public:
    static QByteArray run(const QString &url, const QMap<QString, QVariant> &params, const QByteArray &token,
                          int timeoutMs, const char *caller);
    static QString commonParams(const QMap<QString, QVariant> &params);
};
