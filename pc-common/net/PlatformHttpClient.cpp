/*
 * Posts multipart forms and blocks until the reply is there. httpPostMultipart() builds the form
 * and decides on the signal, while the static postForm() sends and logs, so other callers can
 * choose their own signalling.
 */
#include "PlatformHttpClient.h"

#include "NetRequest.h"

#include <QDebug>
#include <QHttpMultiPart>
#include <QUrl>

PlatformHttpClient::PlatformHttpClient(QObject *parent)
    : QObject(parent)
{
}

NetReply PlatformHttpClient::postForm(const QString &url, QHttpMultiPart *form, int timeoutMs)
{
    const QUrl target(url, QUrl::TolerantMode);
    NetRequest request(target);
    request.setTimeout(timeoutMs);
    const NetReply reply = request.post(form);
    if (!reply.answered())
        qWarning() << "LuHttpClient::httpPostMultipart time out" << NetRequest::forLog(target);
    else if (reply.error != QNetworkReply::NoError)
        qWarning() << "LuHttpClient::httpPostMultipart error" << reply.error << NetRequest::forLog(target);
    return reply;
}

QByteArray PlatformHttpClient::httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params)
{
    const NetReply reply = postForm(url, NetRequest::formOf(params), m_requestTimeoutMs);
    // Unanswered covers a reply above the size cap as well as a time-out; both emit the signal.
    if (!reply.answered())
        emit onRequstTimerOut();
    return reply.ok() ? reply.body : QByteArray();
}
