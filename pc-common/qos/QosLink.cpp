/*
 * Provides the stateless file and network steps that the record sender strings together. Reading
 * the buffer and asking for the server time finish before they return, and report failure as an
 * empty text or false. Posting a record only starts the request and hands back the reply, so the
 * caller must connect to it to learn the outcome.
 */
#include "QosLink.h"

#include "pc-common/json/JsonNumber.h"
#include "pc-common/net/CommonParams.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/WholeFile.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrl>

QString QosLink::takeBufferRecord(const QString &bufferFile, const QString &owner)
{
    const WholeFile file = WholeFile::read(bufferFile, WholeFile::kLaunchCap, "QosLink::takeBufferRecord");
    // Nothing was read in these two cases, so the file is left alone and a later call can try it
    // again.
    if (file.status() == WholeFile::Missing || file.status() == WholeFile::OpenFailed)
        return QString();
    // Taken once, usable or not.
    QFile::remove(bufferFile);
    if (!file.ok())
        return QString();
    const QString text = QString::fromUtf8(file.bytes());
    QJsonParseError error;
    // Parsed only as a check. The text itself is returned, so the record keeps its own formatting
    // and key order.
    QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << owner + QStringLiteral("::readLocalBuffer dropped a buffer that is not JSON:")
                           << error.errorString();
        return QString();
    }
    return text;
}

bool QosLink::requestServerTime(const QString &apiAddress, const QString &token, int timeoutMs,
                                const std::function<qint64()> &clock, qint64 *difference)
{
    CommonParams::Params params;
    CommonParams::addTokenAndTime(params, token);
    // Signing comes after the token and time are added, so that the signature covers them.
    const QByteArray body = LuHttpClientUtils::signedQuery(params, LuHttpClientUtils::Latin1).toUtf8();

    NetRequest request(QUrl(QStringLiteral("http://") + apiAddress + QStringLiteral("/now")));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.request().setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setTimeout(timeoutMs);
    const NetReply reply = request.post(body);
    if (!reply.ok())
        return false;
    // A body that is not a JSON object gives an empty object here, and the success test below then
    // rejects it.
    const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
    if (!answer.value(QLatin1String("success")).toBool())
        return false;
    // A time beyond 64 bits, or one whose distance from ours is, is no answer.
    const QJsonValue data = answer.value(QLatin1String("data"));
    qint64 serverTime = 0;
    if (!JsonNumber::toInt64OrText(data, &serverTime)
        && !(data.isDouble() && JsonNumber::roundedOf(data.toDouble(), &serverTime)))
        return false;
    qint64 d = 0;
    // The clock is read after the answer has arrived. Server time 1700000005000 against a local
    // 1700000000000 gives 5000, so a positive difference means the server is ahead. The output is
    // written only once the subtraction is known to fit.
    if (__builtin_sub_overflow(serverTime, clock(), &d))
        return false;
    *difference = d;
    return true;
}

QNetworkReply *QosLink::postRecord(const QString &url, const QByteArray &body, int transferTimeoutMs, QObject *parent)
{
    // The braces matter: with parentheses, this line would declare a function taking a QUrl named
    // url.
    NetRequest request{QUrl(url)};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // An installation with its own certificate authority names it; empty: the system's only.
    const QString anchors = LumoSettings::text(QStringLiteral("Reporting/caCertificates"));
    if (!anchors.isEmpty())
        request.addCaCertificates(anchors);
    // An endpoint that never answers must not hold the record for ever.
    request.setTimeout(0);
    // This limit counts time without any data moving, not total duration, so a slow upload that
    // keeps progressing is not cut off.
    request.setTransferTimeout(transferTimeoutMs);
    return request.startPost(body, parent);
}
