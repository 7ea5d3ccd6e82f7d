// What reaches the previewer from its classroom server: the TCP stream cut
// into lines (each a scrambled, Base64 text), the UDP datagrams split into
// frames, and the texts of both through the message layer's dispatch. The
// input is used three ways: as stream bytes in three pieces, as one datagram,
// and line by line as plain texts.
#include "FuzzSupport.h"
#include "pc-common/scramble/LineCodec.h"
#include "previewer/link/DatagramSplitter.h"
#include "previewer/link/LuTCPSocket.h"
#include "previewer/link/SocketHandler.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    fuzzProfile(QStringLiteral("glancer"), QStringLiteral("TEA"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    previewer::MessageLayerTiming timing;
    timing.pumpMs = timing.resendAfterMs = timing.audioQualityMs = 1000000;
    timing.link.reconnectMs = 1000000;
    timing.networkName = [] { return QStringLiteral("eth0"); };
    previewer::SocketHandler layer(nullptr, timing);

    QByteArray buffer;
    const int third = bytes.size() / 3;
    for (const QByteArray &piece : {bytes.left(third), bytes.mid(third, third), bytes.mid(2 * third)}) {
        for (const QByteArray &line : previewer::LuTCPSocket::takeLines(buffer, piece))
            layer.readMessage(decodeLine(QString::fromLatin1(line)));
    }
    for (const QString &text : previewer::splitDatagram(bytes))
        layer.readMessage(text);
    for (const QString &line : fuzzLines(data, size))
        layer.readMessage(line);
    QCoreApplication::processEvents();
    return 0;
}
