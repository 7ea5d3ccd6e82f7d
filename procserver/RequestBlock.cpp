#include "RequestBlock.h"

#include <QtEndian>

RequestBlock::Result RequestBlock::decode(const QByteArray &bytes, quint32 maxTextBytes, bool peerClosed)
{
    Result r;
    const int size = bytes.size();
    // Only the size field so far: wait, unless the sender is gone.
    if (size <= 2) {
        r.status = peerClosed ? Abandoned : NeedMore;
        return r;
    }
    // A length field cut short reads as an empty text once the sender is gone.
    if (size < kHeaderBytes) {
        r.status = peerClosed ? Complete : NeedMore;
        return r;
    }
    const quint32 length = qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData() + 2));
    if (length == 0xFFFFFFFFu) {
        r.status = Complete;
        return r;
    }
    if (length > maxTextBytes) {
        r.status = Refused;
        return r;
    }
    // UTF-16 comes in pairs of bytes: an odd length is no text.
    if (length & 1u) {
        r.status = Complete;
        return r;
    }
    if (quint32(size - kHeaderBytes) < length) {
        r.status = peerClosed ? Complete : NeedMore;
        return r;
    }
    const auto *units = reinterpret_cast<const uchar *>(bytes.constData() + kHeaderBytes);
    const int count = int(length / 2);
    r.text.resize(count);
    QChar *out = r.text.data();
    for (int i = 0; i < count; ++i)
        out[i] = QChar(ushort((units[2 * i] << 8) | units[2 * i + 1]));
    r.status = Complete;
    return r;
}
