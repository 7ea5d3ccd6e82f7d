#include "QQSignRequest.h"

#include <LuHttpClientUtils.h>

#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

QByteArray QQSignRequest::body(const QMap<QString, QVariant> &params)
{
    return LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Latin1);
}

QJsonObject QQSignRequest::post(const QString &apiHost, const QMap<QString, QVariant> &params, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://") + apiHost + QStringLiteral("/lesson/getQQSign?")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = manager.post(request, body(params));

    // A platform that never answers must not hold the classroom.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();

    QJsonObject result;
    if (!reply->isFinished()) {
        qDebug() << "QQSignRequest::post time out";
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "QQSignRequest::post failed" << reply->errorString();
    } else {
        result = QJsonDocument::fromJson(reply->readAll()).object();
    }
    delete reply;
    return result;
}
