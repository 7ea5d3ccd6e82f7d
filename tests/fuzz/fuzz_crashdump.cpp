// The crash-dump server's requests: a registration (and what follows it)
// from a real local connection per input. A registration carries the
// sender's pid, which the server checks against the peer: an input that
// starts with the registration's mark gets this process's pid, so that the
// entries behind it are read too. The decoder also sees the input as it is.
#include "platform/crashdump/CrashDumpServer.h"
#include "platform/crashdump/CrashRegistration.h"
#include "FuzzSupport.h"

#include <QDir>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <unistd.h>

namespace {
QTemporaryDir *g_dumps = nullptr;
CrashDumpServer *g_server = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    fuzzProfile(QStringLiteral("lumoPrcSvr"));
    g_dumps = new QTemporaryDir;
    g_server = new CrashDumpServer(QStringLiteral("fuzz-crash-services"), CrashDumpServer::Callbacks(), g_dumps->path());
    return g_server->start() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = fuzzBytes(data, size);
    (void)CrashRegistration::decode(bytes);
    if (bytes.startsWith("LCR1") && bytes.size() >= 8) {
        const quint32 pid = quint32(::getpid());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = char(pid >> (24 - 8 * i));
    }

    QLocalSocket peer;
    peer.connectToServer(g_server->path());
    if (!peer.waitForConnected(1000))
        std::abort();
    peer.write(bytes);
    peer.flush();
    // An answer (the dump file's descriptor) or the server closing, else on.
    peer.waitForReadyRead(20);
    peer.disconnectFromServer();
    if (peer.state() != QLocalSocket::UnconnectedState)
        peer.waitForDisconnected(100);
    // A crash notice leaves its dump: none is kept.
    for (const QString &name : QDir(g_dumps->path()).entryList(QDir::Files))
        QFile::remove(g_dumps->filePath(name));
    return 0;
}
