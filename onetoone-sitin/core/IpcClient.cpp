/*
 * Runs a delivery as a chain of socket signals: connecting triggers the framed write, the write is
 * followed by a disconnect, and the disconnect frees the socket. The handlers capture the socket
 * and the text instead of the client, which is why the client may go first. Close, error and
 * timeout meet in one release step that keeps the count of open deliveries right. The chain needs
 * a running event loop.
 */
#include "IpcClient.h"

#include "platform/os/LocalEndpoint.h"
#include "classroom/core/RequestValues.h"
#include "StudentData.h"

#include <QAtomicInt>
#include <QDataStream>
#include <QPointer>
#include <QTimer>

namespace onetoone_sitin {

namespace {
QAtomicInt g_pending;

// Ends one delivery: the socket goes, and with it its timer.
void release(QLocalSocket *socket)
{
    // One socket can report both an error and a disconnect; the mark makes the second call do
    // nothing, or the count would drop twice for one delivery.
    if (socket->property("lumoReleased").toBool())
        return;
    socket->setProperty("lumoReleased", true);
    g_pending.deref();
    // Deletion is deferred because this runs inside the socket's own signals.
    socket->deleteLater();
}

void deliver(QLocalSocket *socket, const QString &text)
{
    // Connected before the disconnect below, which can finish at once and emit the signal during
    // the call.
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket] { release(socket); });
    socket->write(IpcClient::requestBlock(text));
    socket->flush();
    socket->disconnectFromServer();
}

QString field(QString value)
{
    // The server splits at ";": a value must not shift the fields after it.
    return value.replace(QLatin1Char(';'), QLatin1Char('_')) + QLatin1Char(';');
}
} // namespace

IpcClient::IpcClient(QObject *parent)
    : QObject(parent)
{
}

IpcClient::~IpcClient() = default;

int IpcClient::sendToServer(const QString &name, const QString &text)
{
    const QString path = LocalEndpoint::socketPath(name);
    if (path.isEmpty())
        return 0;
    m_text = text;
    auto *socket = new QLocalSocket;
    m_socket = socket;
    g_pending.ref();
    connect(socket, &QLocalSocket::connected, socket, [socket, text] { deliver(socket, text); });
    connect(socket, &QLocalSocket::errorOccurred, socket, [socket](QLocalSocket::LocalSocketError) { release(socket); });
    connect(socket, &QLocalSocket::errorOccurred, this, &IpcClient::clientErro);
    auto *bound = new QTimer(socket);
    bound->setSingleShot(true);
    connect(bound, &QTimer::timeout, socket, [socket] {
        if (socket->state() != QLocalSocket::ConnectedState) {
            socket->abort();
            release(socket);
        }
    });
    bound->start(kConnectMs);
    socket->connectToServer(path, QIODevice::ReadWrite);
    return 0;
}

void IpcClient::clientConnected()
{
    if (m_socket)
        deliver(m_socket, m_text);
}

void IpcClient::clientErro(QLocalSocket::LocalSocketError)
{
}

QByteArray IpcClient::requestBlock(const QString &text)
{
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out.setVersion(7);
    // The count is unknown until the text is written, so a zero holds its place and is overwritten
    // afterwards. The text "ab" takes 4 length bytes and 4 character bytes: the count becomes 8
    // and the block is 10 bytes long.
    out << quint16(0) << text;
    out.device()->seek(0);
    out << quint16(block.size() - 2);
    return block;
}

QString IpcClient::logUploadRequest()
{
    const StudentData *d = StudentData::gestance();
    // The lesson id and user name are joined first and cleaned as one field: id "5" and name "a;b"
    // give "5_a_b;".
    return field(d->m_apiUrl) + field(d->m_logFilePath) + field(d->m_token)
        + field(d->m_lessonId + QLatin1Char('_') + d->m_userName) + field(RequestValues::appVersion())
        + field(RequestValues::apiVersion());
}

int IpcClient::pendingDeliveries()
{
    return g_pending.loadAcquire();
}

} // namespace onetoone_sitin
