#include "DatagramSplitter.h"

#include "classroom/core/ScrambleFrame.h"

namespace previewer {

QStringList splitDatagram(const QByteArray &datagram)
{
    QStringList texts;
    const int size = datagram.size();
    const uchar *bytes = reinterpret_cast<const uchar *>(datagram.constData());
    int d = 0;
    while (size - d >= 4) {
        const int length = bytes[d] | (bytes[d + 1] << 8);
        // The length is checked before the byte it points at is read.
        if (length < 3 || length > size - d || bytes[d + length - 1] != '\n')
            break;
        texts.append(xorScrambleReverse(datagram.mid(d + 2, length - 3)));
        d += length;
    }
    return texts;
}

} // namespace previewer
