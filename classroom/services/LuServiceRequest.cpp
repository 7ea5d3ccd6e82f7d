/*
 * Gives the services one way to send a platform request and to read its reply. Parameters are
 * completed, signed and sent through the LuHttpClient the caller passes in; the returned bytes go
 * to toObject, and isSuccess or the id readers work on the result. Nothing is stored between
 * calls, and bad input comes back as an empty value, false or 0.
 */
#include "LuServiceRequest.h"

#include "pc-common/net/CommonParams.h"
#include "classroom/core/LuHttpClient.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "classroom/core/RequestValues.h"
#include "pc-common/json/JsonNumber.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringList>

#include <climits>

void LuServiceRequest::sign(Params &params)
{
    LuHttpClientUtils::addSign(params);
}

QByteArray LuServiceRequest::post(LuHttpClient *client, const QString &url, const Params &params)
{
    // Without a client the body is empty, which toObject turns into an empty object and isSuccess
    // into false.
    return client ? client->httpPostMultipart(url, params) : QByteArray();
}

QByteArray LuServiceRequest::postWithToken(LuHttpClient *client, const QString &url, Params params, bool signIt)
{
    // Token and time go in before signing, because the signature covers just the entries present
    // at that moment. params is a copy, so the caller's map stays as it was.
    CommonParams::addTokenAndTime(params, RequestValues::token());
    if (signIt)
        sign(params);
    return post(client, url, params);
}

QByteArray LuServiceRequest::get(LuHttpClient *client, const QString &url, const Params &params)
{
    return client ? client->httpGetRequest(url, params) : QByteArray();
}

QJsonObject LuServiceRequest::toObject(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonObject();
    // Valid JSON whose top level is an array also gives an empty object here.
    return document.object();
}

bool LuServiceRequest::isSuccess(const QJsonObject &reply, const QString &key)
{
    return reply.value(key).toString().compare(QLatin1String("success"), Qt::CaseInsensitive) == 0;
}

bool LuServiceRequest::bodyHasSuccessText(const QByteArray &body)
{
    // Plain text search: a body with a space after the colon does not match.
    return QString::fromUtf8(body).contains(QLatin1String("\"result\":\"success\""));
}

qint64 LuServiceRequest::idOf(const QJsonValue &value)
{
    return JsonNumber::int64Or(value, 0);
}

QString LuServiceRequest::idText(const QJsonValue &value)
{
    return QString::number(idOf(value));
}

qint64 LuServiceRequest::idFromText(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? id : 0;
}

int LuServiceRequest::wholeInt(const QJsonValue &value)
{
    const qint64 n = idOf(value);
    // The range is tested at 64 bits before narrowing, so 3000000000 gives 0 and not a wrapped
    // negative number.
    return (n >= INT_MIN && n <= INT_MAX) ? static_cast<int>(n) : 0;
}

QString LuServiceRequest::loggable(const Params &params)
{
    QStringList pairs;
    // QMap iterates in key order: b=2, token=x and a=1 are logged as "a=1&b=2&token=***".
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const bool secret = it.key() == QLatin1String("token") || it.key() == QLatin1String("sign");
        pairs.append(it.key() + QLatin1Char('=') + (secret ? QStringLiteral("***") : it.value().toString()));
    }
    return pairs.join(QLatin1Char('&'));
}

QString LuServiceRequest::compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
