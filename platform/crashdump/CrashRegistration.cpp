/*
 * Defines the bytes a crash client sends to register, and reads them back. A message is the four
 * magic bytes, the pid and the block length as big-endian 32-bit numbers, then the entry block of
 * length-prefixed names and values. decode() is meant to be called again on a growing buffer: it
 * reports a wrong start or an excessive length early and fills in the result only once the whole
 * block is there.
 */
#include "CrashRegistration.h"

#include <QtEndian>

namespace {
const char kMagic[4] = {'L', 'C', 'R', '1'};

void appendU32(QByteArray &out, quint32 v)
{
    uchar b[4];
    qToBigEndian(v, b);
    out.append(reinterpret_cast<const char *>(b), 4);
}

quint32 readU32(const QByteArray &in, int at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(in.constData() + at));
}

// One length-prefixed text of the entry block; false when it runs past the end.
bool readText(const QByteArray &block, int *pos, QString *out)
{
    if (block.size() - *pos < 4)
        return false;
    const quint32 n = readU32(block, *pos);
    *pos += 4;
    // Compared unsigned and before the cast to int, so a huge prefix is refused instead of turning
    // negative.
    if (n > quint32(CrashRegistration::kMaxTextBytes) || quint32(block.size() - *pos) < n)
        return false;
    *out = QString::fromUtf8(block.constData() + *pos, int(n));
    *pos += int(n);
    return true;
}
}

QByteArray CrashRegistration::cutUtf8(const QString &text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    // The first byte cut off decides: "abcé" is 5 bytes, and with maxBytes 4 the byte at 4
    // continues the é, so end steps back to 3 and "abc" remains.
    int end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of a character.
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

QByteArray CrashRegistration::encode(qint64 pid, const Entries &entries)
{
    QByteArray block;
    const int count = qMin(entries.size(), kMaxEntries);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = cutUtf8(entries.at(i).first, kMaxTextBytes);
        const QByteArray value = cutUtf8(entries.at(i).second, kMaxTextBytes);
        // The entry ("ab", "c") takes 4 + 2 + 4 + 1 = 11 bytes.
        appendU32(block, quint32(name.size()));
        block += name;
        appendU32(block, quint32(value.size()));
        block += value;
    }
    QByteArray out(kMagic, 4);
    appendU32(out, quint32(pid));
    appendU32(out, quint32(block.size()));
    return out + block;
}

CrashRegistration::Decoded CrashRegistration::decode(const QByteArray &bytes)
{
    Decoded d;
    // A wrong start is known before the rest arrives.
    const int magicBytes = qMin(bytes.size(), 4);
    if (bytes.left(magicBytes) != QByteArray(kMagic, magicBytes)) {
        d.status = Malformed;
        return d;
    }
    if (bytes.size() < kHeaderBytes)
        return d;
    const quint32 length = readU32(bytes, 8);
    // Checked before waiting for the block, so an excessive length is refused from the header
    // alone.
    if (length > kMaxBlockBytes) {
        d.status = Malformed;
        return d;
    }
    if (quint32(bytes.size() - kHeaderBytes) < length)
        return d;
    // Complete speaks of the length only. A damaged entry block still counts as a registration,
    // with the entries read before the damage.
    d.status = Complete;
    d.pid = qint64(readU32(bytes, 4));
    d.consumed = kHeaderBytes + int(length);

    const QByteArray block = bytes.mid(kHeaderBytes, int(length));
    int pos = 0;
    while (pos < block.size()) {
        if (d.entries.size() == kMaxEntries)
            return d; // more than a client sends: what is there is kept, the flag stays false
        QString name, value;
        if (!readText(block, &pos, &name) || !readText(block, &pos, &value))
            return d;
        d.entries.append({name, value});
    }
    d.entriesComplete = true;
    return d;
}
