#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The room's message history from the classroom server: one JSON POST,
// waited for in a local event loop that a time-out of its own ends
// (NetRequest).
class RoomHistoryFetcher
{
public:
    // What the engine takes from a reply.
    struct Reply
    {
        bool answered = false; // a readable reply with a code: the fetch counts as done
        qint64 code = -1;
        bool hasData = false;  // a data object (only with code 0)
        bool hasSn = false;    // counters present (only with code 0)
        qint64 sn = 0;
        qint64 mn = 0;
        QJsonArray msgs;       // only with code 0
    };

    // Empty when the address or the port cannot form a URL.
    static QString url(const QString &address, int httpPort);
    static QString body(quint64 lid, quint64 uid, qint64 synMn, bool includeSelf);

    // A whole lesson's history: a busy lesson's strokes pass the request
    // helper's default cap many times over. As much as a recorded lesson's
    // trail download.
    static constexpr qint64 kMaxReplyBytes = 256 * 1024 * 1024;

    // *ok false on a network error, an error status, the time-out or a reply
    // above kMaxReplyBytes (logged with its size).
    static QByteArray post(const QString &url, const QString &token, const QByteArray &body, int timeoutMs,
                           bool *ok);

    // A reply that is not a JSON object, or whose members have the wrong
    // types, counts as not answered. *object gets what was parsed.
    static Reply parse(const QByteArray &bytes, QJsonObject *object = nullptr);
};
