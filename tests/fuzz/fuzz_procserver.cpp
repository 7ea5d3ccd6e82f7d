// The process server's local requests: one connection per input to a real
// request server, the bytes written and the connection closed; what it reads
// as a block goes through the request reader and the acceptance check. The
// block decoder also sees the input whole and cut at every size a peer could
// leave it at.
#include "FuzzSupport.h"
#include "procserver/IHandleMsg.h"
#include "procserver/IpcServer.h"
#include "procserver/LogUploadRequest.h"
#include "procserver/RequestAcceptance.h"
#include "procserver/RequestBlock.h"

#include <QLocalSocket>
#include <QTemporaryDir>

namespace {
class Checker : public IHandleMsg
{
public:
    explicit Checker(const QString &folder) : m_acceptance(folder, {QStringLiteral("127.0.0.1:1/v2.4")}) {}
    void handleMessage(const QString &msg) override
    {
        const LogUploadRequest request = LogUploadRequest::fromText(msg);
        QString reason;
        (void)m_acceptance.check(request, &reason);
        (void)LogUploadRequest::maskedText(msg);
        ++handled;
    }
    int handled = 0;

private:
    RequestAcceptance m_acceptance;
};

QTemporaryDir *g_folder = nullptr;
Checker *g_checker = nullptr;
IpcServer *g_server = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication(argc, argv);
    fuzzProfile(QStringLiteral("lumoPrcSvr"));
    g_folder = new QTemporaryDir;
    g_checker = new Checker(g_folder->path());
    g_server = new IpcServer(QStringLiteral("fuzz-server-listen"), g_checker);
    g_server->setReadTimeout(50);
    return g_server->isListening() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    for (int cut = 0; cut <= bytes.size() && cut <= RequestBlock::kHeaderBytes + 8; ++cut)
        (void)RequestBlock::decode(bytes.left(cut), 64, false);
    (void)RequestBlock::decode(bytes, 65536, true);

    QLocalSocket peer;
    peer.connectToServer(g_server->path());
    if (!peer.waitForConnected(1000))
        std::abort();
    peer.write(bytes);
    peer.flush();
    peer.disconnectFromServer();
    // The server reads what came, then sees the close: a few turns of the loop.
    for (int i = 0; i < 20 && peer.state() != QLocalSocket::UnconnectedState; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return 0;
}
