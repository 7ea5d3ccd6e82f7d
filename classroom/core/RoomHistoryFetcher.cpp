/*
 * Sends the history request to the classroom server and reads what comes back. url() and body()
 * prepare the request, post() sends it and blocks until a reply or the time-out, and parse() sorts
 * the bytes into a Reply. A failed post() hands back empty bytes, which parse() reports as not
 * answered, so the two can be chained without a check between them.
 */
#include "RoomHistoryFetcher.h"

#include "ClassroomWords.h"
#include "pc-common/net/NetRequest.h"
#include "pc-common/json/JsonNumber.h"

#include <QBuffer>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

using W = ClassroomWords;

QString RoomHistoryFetcher::url(const QString &address, int httpPort)
{
    // Built from its parts: an address from outside cannot add a path or a query.
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    // Strict mode refuses a text that is no plain host, such as one holding a slash, and leaves
    // the host empty for the check below to catch.
    u.setHost(address, QUrl::StrictMode);
    if (httpPort > 0 && httpPort <= 65535)
        u.setPort(httpPort);
    else
        return QString();
    u.setPath(QStringLiteral("/socks/sync"));
    if (!u.isValid() || u.host().isEmpty())
        return QString();
    return u.toString(QUrl::FullyEncoded);
}

QString RoomHistoryFetcher::body(quint64 lid, quint64 uid, qint64 synMn, bool includeSelf)
{
    // The ids go as decimal text because a JSON number read as a double is exact only up to 2^53;
    // synMn goes as a number.
    const QJsonObject o{{W::syncIncludeSelf, includeSelf ? 1 : 0},
                        {W::keyLid, QString::number(lid)},
                        {W::cmdSynMn, synMn},
                        {W::keyUid, QString::number(uid)}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QByteArray RoomHistoryFetcher::post(const QString &url, const QString &token, const QByteArray &body, int timeoutMs,
                                    bool *ok)
{
    NetRequest request{QUrl(url)};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json;charset=UTF-8"));
    request.setCredentialHeader(QByteArrayLiteral("TOKEN"), token.toUtf8());
    request.setTimeout(timeoutMs);
    request.setMaxReplyBytes(kMaxReplyBytes);
    // Taken as it arrives: the reply's own buffer never holds a second copy.
    QByteArray bytes;
    // The buffer writes straight into bytes, so both have to outlive the blocking post() below.
    QBuffer sink(&bytes);
    sink.open(QIODevice::WriteOnly);
    request.setBodySink(&sink);
    const NetReply reply = request.post(body);
    sink.close();

    *ok = reply.ok() && !reply.sinkFailed;
    if (reply.outcome == NetReply::TooLarge)
        qCritical().noquote() << "RoomHistoryFetcher::post the history reply is refused: announced" << reply.contentLength
                              << "bytes," << reply.bodyBytes << "come, above its cap of" << kMaxReplyBytes;
    else if (!reply.answered())
        qDebug().noquote() << "RoomHistoryFetcher::post time out after" << timeoutMs << "ms";
    else if (!reply.ok())
        qDebug().noquote() << "RoomHistoryFetcher::post failed:" << reply.errorString;
    // After a failure bytes may already hold part of a body; it is dropped here, so a cut-off
    // history is not parsed.
    return *ok ? bytes : QByteArray();
}

RoomHistoryFetcher::Reply RoomHistoryFetcher::parse(const QByteArray &bytes, QJsonObject *object)
{
    Reply out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject o = doc.object();
    // Handed out before the checks, so that the caller can log it; it is empty when the reply is
    // no JSON object.
    if (object)
        *object = o;
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return out;

    qint64 code = 0;
    if (!JsonNumber::toInt64(o.value(W::syncCode), &code))
        return out;
    // A refusal by the server is still an answer. Its data is not looked at, so hasData and hasSn
    // stay false.
    if (code != 0) {
        out.answered = true;
        out.code = code;
        return out;
    }

    const QJsonValue dataValue = o.value(W::syncData);
    if (dataValue.isUndefined() || dataValue.isNull()) {
        out.answered = true;
        out.code = code;
        return out;
    }
    if (!dataValue.isObject())
        return out;
    const QJsonObject data = dataValue.toObject();

    // Filled apart from out, so that a wrong type found late does not leave a half-filled reply:
    // with a good sn but a text in msgs, the caller gets out with answered false and code -1.
    Reply taken;
    taken.answered = true;
    taken.code = code;
    taken.hasData = true;
    if (data.contains(W::keySn)) {
        if (!JsonNumber::toInt64(data.value(W::keySn), &taken.sn))
            return out;
        const QJsonValue mn = data.value(W::syncMn);
        // Beside an sn, a missing mn is accepted and stays 0, but an unreadable one refuses the
        // whole reply. Without an sn, mn is not read at all.
        if (!mn.isUndefined() && !JsonNumber::toInt64(mn, &taken.mn))
            return out;
        taken.hasSn = true;
    }
    const QJsonValue msgs = data.value(W::syncMsgs);
    // Missing or null msgs mean an empty history, not an error.
    if (!msgs.isUndefined() && !msgs.isNull()) {
        if (!msgs.isArray())
            return out;
        taken.msgs = msgs.toArray();
    }
    return taken;
}
