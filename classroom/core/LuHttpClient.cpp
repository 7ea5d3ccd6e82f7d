#include "LuHttpClient.h"

#include "NetRequest.h"
#include "RequestValues.h"
#include "StudentData.h"

#include <QDebug>
#include <QHttpMultiPart>
#include <QStringList>
#include <QUrl>

LuHttpClient::LuHttpClient(QObject *parent)
    : QObject(parent)
{
}

LuHttpClient *LuHttpClient::getInstance()
{
    static LuHttpClient *instance = nullptr;
    if (!instance) {
        instance = new LuHttpClient;
        StudentData *data = StudentData::gestance();
        RequestValues::token() = data->m_token;
        RequestValues::apiVersion() = data->m_apiVersion;
        RequestValues::appVersion() = data->m_appVersion;
    }
    return instance;
}

void LuHttpClient::setTimeouts(int requestTimeoutMs, int postBackstopMs)
{
    m_requestTimeoutMs = requestTimeoutMs;
    m_postBackstopMs = postBackstopMs;
}

static QString commonParams(const QMap<QString, QVariant> &params)
{
    QStringList pairs;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value().toString());
    return pairs.join(QLatin1Char('&'));
}

QByteArray LuHttpClient::httpGetRequest(const QString &url, const QMap<QString, QVariant> &params)
{
    NetRequest request(QUrl(url, QUrl::TolerantMode));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json;charset=UTF-8"));
    request.setCredentialHeader("X-AUTH-TOKEN", RequestValues::token().toLatin1());
    request.request().setRawHeader("Common-Params", commonParams(params).toLatin1());
    request.setTimeout(m_requestTimeoutMs);
    request.setFollowRedirects(1);

    const NetReply reply = request.get();
    switch (reply.outcome) {
    case NetReply::RedirectRefused:
        qWarning() << "LuHttpClient::httpGetRequest redirect refused" << NetRequest::forLog(reply.refusedTarget);
        return QByteArray();
    case NetReply::TooLarge:
        qWarning() << "LuHttpClient::httpGetRequest reply too large" << NetRequest::forLog(reply.url);
        return QByteArray();
    case NetReply::TimedOut:
        qWarning() << "LuHttpClient::httpGetRequest time out" << NetRequest::forLog(reply.url);
        return QByteArray();
    case NetReply::Answered:
        break;
    }
    if (reply.error != QNetworkReply::NoError) {
        qWarning() << "LuHttpClient::httpGetRequest error" << reply.error << NetRequest::forLog(reply.url);
        return QByteArray();
    }
    return reply.body;
}

QByteArray LuHttpClient::httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params)
{
    QHttpMultiPart *form = NetRequest::formOf(params);
    qDebug() << "QNetworkReply * reply = networ" << form;
    const QUrl target(url, QUrl::TolerantMode);
    NetRequest request(target);
    // The backstop ends the wait too when it comes first.
    request.setTimeout(qMin(m_requestTimeoutMs, m_postBackstopMs > 0 ? m_postBackstopMs : m_requestTimeoutMs));
    const NetReply reply = request.post(form);

    if (!reply.answered()) {
        qWarning() << "LuHttpClient::httpPostMultipart time out" << NetRequest::forLog(target);
        emit onRequstTimerOut();
        emit onTimerOut();
        return QByteArray();
    }
    if (reply.error != QNetworkReply::NoError) {
        qWarning() << "LuHttpClient::httpPostMultipart error" << reply.error << NetRequest::forLog(target);
        return QByteArray();
    }
    return reply.body;
}
