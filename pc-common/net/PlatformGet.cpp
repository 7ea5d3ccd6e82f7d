/*
 * Makes one token-bearing GET through NetRequest and turns its outcome into plain bytes. Each
 * failure is logged under the caller's name and gives an empty array, so a caller cannot tell a
 * failure from an answer with an empty body.
 */
#include "PlatformGet.h"

#include "NetRequest.h"

#include <QDebug>
#include <QStringList>
#include <QUrl>

// The map sorts by key, so b=2 and a=1 come out as "a=1&b=2"; an empty map gives an empty string.
QString PlatformGet::commonParams(const QMap<QString, QVariant> &params)
{
    QStringList pairs;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value().toString());
    return pairs.join(QLatin1Char('&'));
}

QByteArray PlatformGet::run(const QString &url, const QMap<QString, QVariant> &params, const QByteArray &token,
                            int timeoutMs, const char *caller)
{
    NetRequest request(QUrl(url, QUrl::TolerantMode));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json;charset=UTF-8"));
    request.setCredentialHeader("X-AUTH-TOKEN", token);
    request.request().setRawHeader("Common-Params", commonParams(params).toLatin1());
    request.setTimeout(timeoutMs);
    request.setFollowRedirects(1);

    const NetReply reply = request.get();
    switch (reply.outcome) {
    case NetReply::RedirectRefused:
        qWarning() << caller << "redirect refused" << NetRequest::forLog(reply.refusedTarget);
        return QByteArray();
    case NetReply::TooLarge:
        qWarning() << caller << "reply too large" << NetRequest::forLog(reply.url);
        return QByteArray();
    case NetReply::TimedOut:
        qWarning() << caller << "time out" << NetRequest::forLog(reply.url);
        return QByteArray();
    case NetReply::Answered:
        break;
    }
    // An HTTP error such as 404 is an answered reply with an error set; its page is dropped here.
    if (reply.error != QNetworkReply::NoError) {
        qWarning() << caller << "error" << reply.error << NetRequest::forLog(reply.url);
        return QByteArray();
    }
    return reply.body;
}
