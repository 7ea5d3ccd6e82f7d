/*
 * Packs a text and two ids into one scrambled frame for sending, and turns scrambled bytes back
 * into text.
 */
#include "ScrambleFrame.h"

#include "pc-common/scramble/MessageScramble.h"
#include "EngineRecord.h"

namespace {

quint64 idOf(const QString &text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 10);
    return ok ? value : 0;
}

void appendId48(QByteArray &out, quint64 id)
{
    // Lowest byte first: 0x0102 becomes 02 01 00 00 00 00. Bits above the 48th are dropped.
    for (int i = 0; i < 6; ++i)
        out.append(char((id >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray encodeDatagram(const QString &text)
{
    const EngineRecord *record = EngineRecord::current();
    return encodeDatagram(text, record->userId(), record->lessonId());
}

QByteArray encodeDatagram(const QString &text, const QString &userId, const QString &lessonId)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray frame;
    frame.reserve(15 + utf8.size());
    // Holds the place of the length, which is known only at the end.
    frame.append("00", 2);
    appendId48(frame, idOf(userId));
    appendId48(frame, idOf(lessonId));
    frame.append(utf8);
    MessageScramble::scramble(frame);
    frame.append('\n');
    // Only the low 16 bits of the length fit.
    const int length = frame.size();
    // Set after the scrambling and the line feed, so it counts the whole frame: 300 bytes are
    // stored as 2C 01.
    frame[0] = char(length & 0xFF);
    frame[1] = char((length >> 8) & 0xFF);
    return frame;
}

QString xorScrambleReverse(const QByteArray &bytes)
{
    return MessageScramble::unscrambleToText(bytes);
}
