/*
 * Asks for a room's past messages over HTTP and plays them back through callbacks. fetch() has
 * RoomHistoryFetcher build the URL, post the request and parse the reply, then turns the result
 * into message counters and an array. replay() filters such an array by command. The two share no
 * state: the caller carries msgs from one to the other.
 */
#include "RoomHistory.h"

#include "ClassroomWords.h"
#include "CompactMessage.h"
#include "pc-common/log/mask/LogMask.h"
#include "RoomHistoryFetcher.h"

#include <QDebug>
#include <QJsonDocument>

using W = ClassroomWords;

namespace {
constexpr int kLoggedBytes = 64 * 1024;
}

RoomHistory::Fetched RoomHistory::fetch(const Request &request)
{
    Fetched fetched;
    const QString url = RoomHistoryFetcher::url(request.address, request.httpPort);
    if (url.isEmpty()) {
        qDebug().noquote() << "RoomHistory::fetch no history address for" << request.address << request.httpPort;
        return fetched;
    }
    bool ok = false;
    const QByteArray bytes = RoomHistoryFetcher::post(url, request.token, request.body, request.timeoutMs, &ok);
    QJsonObject object;
    // Parsed even after a failed post: empty bytes come out as not answered, and the log shows an
    // empty object.
    const RoomHistoryFetcher::Reply reply = RoomHistoryFetcher::parse(bytes, &object);
    // A whole lesson is not written out again: its start and its length.
    if (bytes.size() > kLoggedBytes)
        qDebug().noquote() << "==syncUserHistroyReq==" << LogMask::apply(QString::fromUtf8(bytes.left(kLoggedBytes)))
                           << "... (" << bytes.size() << "bytes)";
    else
        qDebug().noquote() << "==syncUserHistroyReq=="
                           << LogMask::apply(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    if (!reply.answered) {
        if (ok)
            qDebug().noquote() << "RoomHistory::fetch unreadable reply";
        return fetched;
    }
    fetched.answered = true;
    if (reply.code != 0)
        return fetched;
    fetched.complete = reply.hasData;
    if (reply.hasSn) {
        fetched.lastRecvSn = reply.mn;
        // An sn of 41 makes the next outbound number 42; 0 or below leaves nextSn at 0, so there
        // is no number to take over.
        fetched.nextSn = reply.sn > 0 ? reply.sn + 1 : 0;
    }
    fetched.msgs = reply.msgs;
    return fetched;
}

RoomHistory::RoomHistory(const QStringList &replayed) : m_replayed(replayed) {}

void RoomHistory::replay(const QJsonArray &msgs, const Steps &steps) const
{
    if (steps.synFin)
        steps.synFin();
    for (int i = 0; i < msgs.size(); ++i) {
        const QJsonValue element = msgs.at(i);
        QJsonObject object;
        // The text search spares a full parse for elements without the command key. An element
        // that fails a test is passed over and the replay goes on.
        if (element.isString() && element.toString().contains(W::keyCmd)
            && CompactMessage::parse(element.toString(), &object)) {
            const QString cmd = object.value(W::keyCmd).toString();
            if (m_replayed.contains(cmd) && steps.apply)
                steps.apply(cmd, object, element.toString());
        }
        // Outside the filter, so skipped elements count too: 250 elements give heartbeats after 0,
        // 100 and 200.
        if (i % 100 == 0 && steps.heartbeat)
            steps.heartbeat();
    }
}
