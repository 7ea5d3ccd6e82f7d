#include "LuHttpClient.h"

#include "NetRequest.h"
#include "PlatformGet.h"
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

QByteArray LuHttpClient::httpGetRequest(const QString &url, const QMap<QString, QVariant> &params)
{
    return PlatformGet::run(url, params, RequestValues::token().toLatin1(), m_requestTimeoutMs,
                            "LuHttpClient::httpGetRequest");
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
    m_lastStatusCode = reply.answered() ? reply.status : 0;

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
