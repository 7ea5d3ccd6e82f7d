/*
 * Fetches an address while the caller waits and turns the reply into a Result that is either whole
 * or carries an error text. get() and getToFile() build their request in prepared() and judge the
 * reply in failureOf(), so both agree on what counts as complete. get() keeps the body in memory,
 * while getToFile() streams it into a QSaveFile and commits only after the checks have passed.
 * emotionPicture() builds a disk cache on top, in which the file's existence is the whole test for
 * a hit.
 */
#include "BlockingDownload.h"

#include "pc-common/net/NetRequest.h"
#include "platform/os/DocumentsFolder.h"
#include "platform/os/PlainFileName.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

namespace {
NetRequest prepared(const QUrl &url, int timeoutMs, const QList<BlockingDownload::Header> &headers)
{
    NetRequest request(url);
    for (const BlockingDownload::Header &h : headers)
        request.request().setRawHeader(h.first, h.second);
    request.setTimeout(timeoutMs);
    request.setMaxReplyBytes(BlockingDownload::kMaxBytes);
    return request;
}

// Why the reply is not a whole body, empty when it is.
QString failureOf(const NetReply &reply, int timeoutMs)
{
    // The order picks the message: size is tested before answered(), so an oversized reply is
    // reported as such whatever answered() says.
    if (reply.outcome == NetReply::TooLarge)
        return QStringLiteral("larger than %1 bytes").arg(BlockingDownload::kMaxBytes);
    if (!reply.answered())
        return QStringLiteral("time out after %1 ms").arg(timeoutMs);
    if (reply.error != QNetworkReply::NoError)
        return reply.errorString;
    // A negative contentLength means no length was announced, so nothing can be compared. With
    // 1000 announced and 600 received the text is "cut short: 600 of 1000 bytes".
    if (reply.contentLength >= 0 && reply.contentLength != reply.bodyBytes)
        return QStringLiteral("cut short: %1 of %2 bytes").arg(reply.bodyBytes).arg(reply.contentLength);
    return QString();
}
}

BlockingDownload::Result BlockingDownload::get(const QUrl &url, int timeoutMs, const QList<Header> &headers)
{
    Result result;
    NetRequest request = prepared(url, timeoutMs, headers);
    const NetReply reply = request.get();
    result.error = failureOf(reply, timeoutMs);
    result.timedOut = !reply.answered();
    // Set on failure too, unlike body and size, which stay empty and 0 unless the reply is whole.
    result.arrived = reply.bodyBytes;
    result.ok = result.error.isEmpty();
    if (result.ok) {
        result.body = reply.body;
        result.size = reply.bodyBytes;
    }
    return result;
}

BlockingDownload::Result BlockingDownload::getToFile(const QUrl &url, int timeoutMs, const QString &path,
                                                     const QList<Header> &headers)
{
    Result result;
    QSaveFile file(path);
    // Opened before the request, so a path that cannot be written costs no download.
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return result;
    }
    NetRequest request = prepared(url, timeoutMs, headers);
    // The file is a local of this method and so outlives the blocking get() that writes into it.
    request.setBodySink(&file);
    const NetReply reply = request.get();
    result.error = failureOf(reply, timeoutMs);
    result.timedOut = !reply.answered();
    result.arrived = reply.bodyBytes;
    // Fills only an empty error, so a network failure keeps its own message even when the sink
    // failed as well.
    if (result.error.isEmpty() && reply.sinkFailed)
        result.error = QStringLiteral("cannot write %1").arg(path);
    // Stricter than get(), which accepts a reply of zero bytes.
    if (result.error.isEmpty() && reply.bodyBytes == 0)
        result.error = QStringLiteral("empty body");
    if (!result.error.isEmpty()) {
        // After cancelWriting(), commit() discards the temporary file and leaves whatever was at
        // path untouched.
        file.cancelWriting();
        file.commit();
        return result;
    }
    // Committing can still fail, so ok and size are set only after it.
    if (!file.commit()) {
        result.error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return result;
    }
    result.ok = true;
    result.size = reply.bodyBytes;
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

QString BlockingDownload::emotionPicture(const QString &url, int timeoutMs)
{
    QString stripped = url;
    stripped.remove(QLatin1String("http://"));
    // An url ending in "/faces/smile" offers "smile_pad.gif" to reduce().
    const QString name = PlainFileName::reduce(stripped.split(QLatin1Char('/')).last() + QStringLiteral("_pad.gif"),
                                               url, QStringLiteral("_pad.gif"));
    const QString folder = DocumentsFolder::subFolder(QStringLiteral("Lumo/emotion"));
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    const QString local = QUrl::fromLocalFile(path).toString();
    // A hit returns before any network access, so the timeout matters only for the first fetch.
    if (QFile::exists(path))
        return local;
    // Only a complete, non-empty reply is kept: a broken file would be served for good.
    const Result reply = getToFile(QUrl(url + QStringLiteral("_pad.gif")), timeoutMs, path);
    if (!reply.ok || !QFile::exists(path)) {
        qWarning().noquote() << "TrailBoard::justImageIsExisting download failed" << reply.error;
        return QString();
    }
    return local;
}
