#include "BlockingDownload.h"

#include "NetRequest.h"

#include <QDebug>
#include <QSaveFile>
#include <QUrl>

BlockingDownload::Result BlockingDownload::get(const QUrl &url, int timeoutMs, const QList<Header> &headers)
{
    Result result;
    NetRequest request(url);
    for (const Header &h : headers)
        request.request().setRawHeader(h.first, h.second);
    request.setTimeout(timeoutMs);
    request.setMaxReplyBytes(kMaxBytes);
    const NetReply reply = request.get();

    if (reply.outcome == NetReply::TooLarge) {
        result.error = QStringLiteral("larger than %1 bytes").arg(kMaxBytes);
    } else if (!reply.answered()) {
        result.error = QStringLiteral("time out after %1 ms").arg(timeoutMs);
    } else if (reply.error != QNetworkReply::NoError) {
        result.error = reply.errorString;
    } else {
        result.body = reply.body;
        if (reply.contentLength >= 0 && reply.contentLength != result.body.size())
            result.error = QStringLiteral("cut short: %1 of %2 bytes").arg(result.body.size()).arg(reply.contentLength);
        else
            result.ok = true;
    }
    if (!result.ok)
        result.body.clear();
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
