/*
 * Sends the signature request and reduces its possible outcomes to one JSON object, so that
 * callers only have to look for the fields they need.
 */
#include "QQSignRequest.h"

#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/net/NetRequest.h"

#include <QDebug>
#include <QJsonDocument>
#include <QUrl>

QByteArray QQSignRequest::body(const QMap<QString, QVariant> &params)
{
    return LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Latin1);
}

QJsonObject QQSignRequest::post(const QString &apiHost, const QMap<QString, QVariant> &params, int timeoutMs)
{
    NetRequest request(QUrl(QStringLiteral("http://") + apiHost + QStringLiteral("/lesson/getQQSign?")));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // A platform that never answers must not hold the classroom.
    request.setTimeout(timeoutMs);
    const NetReply reply = request.post(body(params));

    // Tested before ok(), so that the log tells a time-out from a failed reply.
    if (!reply.answered()) {
        qDebug() << "QQSignRequest::post time out";
        return QJsonObject();
    }
    if (!reply.ok()) {
        qDebug() << "QQSignRequest::post failed" << reply.errorString;
        return QJsonObject();
    }
    // Malformed JSON gives a null document and a top-level array is no object; object() returns an
    // empty one for both.
    return QJsonDocument::fromJson(reply.body).object();
}
