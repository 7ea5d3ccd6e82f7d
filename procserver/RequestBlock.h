#pragma once
#include <QByteArray>
#include <QString>

// The one block a connection to "server-listen" carries: a 16-bit size
// (ignored: it overflows for long texts), a 32-bit big-endian byte length
// (0xFFFFFFFF for a null text) and the text as big-endian UTF-16.
class RequestBlock
{
public:
    enum Status {
        NeedMore,  // the block is not complete yet
        Complete,  // text holds the request (empty for a null, cut or odd text)
        Refused,   // the announced text is longer than the cap: close unread
        Abandoned  // the peer closed before anything that could be read
    };

    struct Result
    {
        Status status = NeedMore;
        QString text;
    };

    static constexpr int kHeaderBytes = 6;

    // bytes: everything received so far; peerClosed: nothing more will come.
    static Result decode(const QByteArray &bytes, quint32 maxTextBytes, bool peerClosed);
};
