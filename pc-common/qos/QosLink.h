#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

class QNetworkReply;
class QObject;

// What every quality-of-service reporter of the suite does the same way:
// take the record a crash left in the buffer file, measure the server time
// and post one record to a collection endpoint.
class QosLink
{
public:
    // Reads and deletes the buffer file; its text when it parses as JSON,
    // else empty (a text that does not parse is lost with the file).
    static QString takeBufferRecord(const QString &bufferFile, const QString &owner);

    // The signed POST to "http://<apiAddress>/now" with `token`, waiting at
    // most timeoutMs. True with *difference = server ms - clock() when the
    // answer says "success"; false leaves *difference untouched.
    static bool requestServerTime(const QString &apiAddress, const QString &token, int timeoutMs,
                                  const std::function<qint64()> &clock, qint64 *difference);

    // Posts one record as "application/json"; the reply belongs to parent and
    // ends with an error when nothing arrives for transferTimeoutMs.
    static QNetworkReply *postRecord(const QString &url, const QByteArray &body, int transferTimeoutMs,
                                     QObject *parent);
};
