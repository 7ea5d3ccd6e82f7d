#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// What a crash client sends when it registers on "crash-services": its pid
// and its named entries (the lesson, the user, the token ...). Big-endian:
// "LCR1", pid (u32), byte length of the entry block (u32), then per entry
// the name and the value, each as a u32 byte length and UTF-8 bytes.
class CrashRegistration
{
public:
    using Entries = QList<QPair<QString, QString>>;

    static constexpr int kMaxEntries = 256;
    static constexpr int kMaxTextBytes = 4096;
    static constexpr int kHeaderBytes = 12;
    // The largest entry block a registration can have.
    static constexpr quint32 kMaxBlockBytes = kMaxEntries * (8 + 2 * kMaxTextBytes);

    enum Status { NeedMore, Complete, Malformed };

    struct Decoded
    {
        Status status = NeedMore;
        qint64 pid = 0;
        Entries entries;
        // False when the entry block could not be read to its end; entries
        // then hold those read before the fault.
        bool entriesComplete = false;
        int consumed = 0;
    };

    // Takes the first kMaxEntries entries and cuts each name and value to
    // kMaxTextBytes (at a character boundary): a registration never fails
    // for its entries.
    static QByteArray encode(qint64 pid, const Entries &entries);
    static Decoded decode(const QByteArray &bytes);

    // The UTF-8 bytes of text, cut to at most maxBytes without splitting a character.
    static QByteArray cutUtf8(const QString &text, int maxBytes);
};
