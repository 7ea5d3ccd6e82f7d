#include "BlockingDownload.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

BlockingDownload::Result BlockingDownload::get(const QUrl &url, int timeoutMs, const QList<Header> &headers,
                                               QObject *managerParent)
{
    Result result;
    auto *manager = new QNetworkAccessManager(managerParent);
    QNetworkRequest request(url);
    for (const Header &h : headers)
        request.setRawHeader(h.first, h.second);
#ifndef QT_NO_SSL
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());
#endif
    QNetworkReply *reply = manager->get(request);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();

    if (!reply->isFinished()) {
        result.error = QStringLiteral("time out after %1 ms").arg(timeoutMs);
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else {
        result.body = reply->readAll();
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        bool known = false;
        const qlonglong length = announced.toLongLong(&known);
        if (announced.isValid() && known && length != result.body.size())
            result.error = QStringLiteral("cut short: %1 of %2 bytes").arg(result.body.size()).arg(length);
        else
            result.ok = true;
    }
    if (!result.ok)
        result.body.clear();
    reply->deleteLater();
    manager->deleteLater();
    return result;
}

bool BlockingDownload::writeComplete(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "BlockingDownload::writeComplete cannot open" << path << file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        file.commit();
        qWarning().noquote() << "BlockingDownload::writeComplete cannot write" << path;
        return false;
    }
    return file.commit();
}
