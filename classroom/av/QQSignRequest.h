#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>

// The platform's user-signature request of channels B and B2: a form POST
// to "/lesson/getQQSign?", signed over the Latin-1 bytes of the pairs in
// key order. The signature covers the raw values; the body carries them
// percent-encoded, so that no value can add or change a pair.
class QQSignRequest
{
public:
    // "k=v&...&sign=<MD5>" for the given pairs.
    static QByteArray body(const QMap<QString, QVariant> &params);

    // Blocks in a local event loop (NetRequest) for at most timeoutMs. The reply as a
    // JSON object; empty on a time-out, an error or a reply of another form.
    static QJsonObject post(const QString &apiHost, const QMap<QString, QVariant> &params, int timeoutMs);
};
