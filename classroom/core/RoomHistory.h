#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

// The room's message history, asked for when the own room entry is
// confirmed: fetched from the classroom server's HTTP side (through
// RoomHistoryFetcher), then replayed in order through the program's
// class-command handling, so that a late or returning user sees the room as
// it is. The elements are compact class messages.
class RoomHistory
{
public:
    // Where and as whom the history is asked for.
    struct Request
    {
        QString address;
        int httpPort = 0;
        QString token;   // secret
        QByteArray body; // RoomHistoryFetcher::body
        int timeoutMs = 15000;
    };

    // What a fetch gave.
    struct Fetched
    {
        // The server answered with a code: the history counts as fetched
        // (with a code other than 0 it holds nothing).
        bool answered = false;
        // Code 0 with a data object.
        bool complete = false;
        // Above 0: the last number received, the next acknowledgements carry it.
        qint64 lastRecvSn = 0;
        // Above 0: the number of the next outbound numbered message.
        qint64 nextSn = 0;
        QJsonArray msgs;
    };

    // Blocks in a local event loop for at most timeoutMs.
    static Fetched fetch(const Request &request);

    // Each replayed message, handed to the program; heartbeats keep the link
    // alive during a long replay. Unset entries are skipped.
    struct Steps
    {
        std::function<void()> synFin;
        std::function<void()> heartbeat;
        std::function<void(const QString &cmd, const QJsonObject &message, const QString &text)> apply;
    };

    // replayed: the commands a replay applies; every other element is skipped.
    explicit RoomHistory(const QStringList &replayed);

    // "synFin" first, then every element whose command is replayed, with a
    // heartbeat after elements 0, 100, 200 and so on.
    void replay(const QJsonArray &msgs, const Steps &steps) const;

private:
    QStringList m_replayed;
};
