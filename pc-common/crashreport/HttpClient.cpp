/*
 * Sends JSON bodies as asynchronous POST requests and logs the outcome. The post call returns
 * before the answer arrives, and onFinished handles it later from the event loop, so the caller
 * gets no result and a failed post is not repeated here.
 */
#include "HttpClient.h"

#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"

#include <QDebug>
#include <QFile>
#include <QNetworkReply>
#include <QTextCodec>

namespace lumo_pelk_breakpad {

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
{
}

void HttpClient::post(const QUrl &url, const QByteArray &json)
{
    NetRequest request(url);
    request.request().setRawHeader("Content-Type", "application/json");
    request.setTimeout(kTimeoutMs);
    // Peers are verified; an installation with its own certificate authority
    // names it here, on top of the system's.
    const QString anchors = LumoSettings::text(QStringLiteral("Reporting/caCertificates"));
    if (!anchors.isEmpty())
        request.addCaCertificates(anchors);
    // The header, time limit and extra certificates must be set before this call starts the
    // request.
    QNetworkReply *reply = request.startPost(json, this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void HttpClient::onFinished(QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::NoError)
        qDebug().noquote() << "QNetworkReply::NoError" << QTextCodec::codecForName("utf8")->toUnicode(reply->readAll());
    else
        qDebug().noquote() << "QNetworkReply::Error" << "Error";
    // The reply is still emitting finished at this point, so deleting it directly would destroy
    // the sender during its own signal.
    reply->deleteLater();
}

} // namespace lumo_pelk_breakpad
