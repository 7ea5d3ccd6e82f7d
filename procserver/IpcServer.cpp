/*
 * Accepts local connections, collects one request block from each and hands its text to the
 * handler. An accepted socket gets a queue entry, a capped read buffer and a deadline; from then
 * on incoming data, the peer's closing or the deadline may end it, and all three go through
 * release. The queue entry marks a connection as live: once it is removed, late signals find no
 * index and do nothing, so a request is handled at most once.
 */
#include "IpcServer.h"

#include "IHandleMsg.h"
#include "platform/os/LocalEndpoint.h"
#include "platform/os/LumoSettings.h"
#include "RequestBlock.h"

#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

IpcServer::IpcServer(const QString &name, IHandleMsg *handler, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
    , m_path(LocalEndpoint::socketPath(name))
{
    m_readTimeoutMs = LumoSettings::value(QStringLiteral("ProcessServer/readTimeoutMs"), 5000).toInt();
    m_maxTextBytes = LumoSettings::value(QStringLiteral("ProcessServer/maxRequestBytes"), 65536).toUInt();
    qDebug().noquote() << QStringLiteral("server listen on:") + (m_path.isEmpty() ? name : m_path);
    if (m_path.isEmpty())
        return;

    // Another process server of this user already serves: this one stays idle.
    if (LocalEndpoint::isServed(m_path, kProbeTimeoutMs)) {
        qDebug().noquote() << QStringLiteral("server is run.");
        return;
    }
    m_server = new QLocalServer;
    LocalEndpoint::listen(m_server, m_path);
    connect(m_server, &QLocalServer::newConnection, this, &IpcServer::ServerNewConnection);
}

IpcServer::~IpcServer()
{
    for (const Connection &c : qAsConst(m_queue)) {
        // The slots and lambdas use m_queue, so they are cut off before the sockets and the server
        // go.
        c.socket->disconnect(this);
        c.socket->deleteLater();
    }
    delete m_server;
}

bool IpcServer::isListening() const
{
    return m_server && m_server->isListening();
}

int IpcServer::indexOf(QLocalSocket *socket) const
{
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).socket == socket)
            return i;
    }
    return -1;
}

void IpcServer::ServerNewConnection()
{
    // Takes all connections waiting at this moment, not just one per signal.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        qDebug().noquote() << QStringLiteral("get new connection");
        uint uid = 0;
        qint64 pid = 0;
        // Checked before anything is read or queued; a peer whose credentials cannot be found is
        // refused like a foreign user.
        if (!LocalEndpoint::peerCredentials(socket->socketDescriptor(), &uid, &pid) || !LocalEndpoint::isOwnUser(uid)) {
            qWarning().noquote() << QStringLiteral("IpcServer::ServerNewConnection refused a peer of uid %1 (pid %2)").arg(uid).arg(pid);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Never more than one block is read: Qt need not buffer more.
        socket->setReadBufferSize(qint64(RequestBlock::kHeaderBytes) + m_maxTextBytes);
        connect(socket, &QLocalSocket::readyRead, this, &IpcServer::ServerReadyRead);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        // Owned by the socket and deleted with it. It runs from acceptance and is not restarted by
        // arriving data, so a peer that trickles bytes is closed as well.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, socket] { onReadTimeout(socket); });
        deadline->start(m_readTimeoutMs);
        m_queue.append(Connection{socket, QByteArray()});
    }
}

void IpcServer::ServerReadyRead()
{
    auto *socket = qobject_cast<QLocalSocket *>(sender());
    if (!socket)
        return;
    qDebug().noquote() << QStringLiteral("server is ready read.");
    readFrom(socket, false);
}

void IpcServer::readFrom(QLocalSocket *socket, bool peerClosed)
{
    const int i = indexOf(socket);
    if (i < 0)
        return;
    QByteArray &buffer = m_queue[i].buffer;
    // Reads at most up to one full block: with a limit of 65536 and the header plus 65000 text
    // bytes held, 536 more are taken.
    const qint64 room = qint64(RequestBlock::kHeaderBytes) + m_maxTextBytes - buffer.size();
    if (room > 0)
        buffer += socket->read(room);

    // peerClosed tells decode that no further bytes will follow.
    const RequestBlock::Result r = RequestBlock::decode(buffer, m_maxTextBytes, peerClosed);
    switch (r.status) {
    case RequestBlock::NeedMore:
        return;
    case RequestBlock::Abandoned:
        release(socket);
        return;
    case RequestBlock::Refused:
        qWarning().noquote() << QStringLiteral("IpcServer::ServerReadyRead refused a request longer than %1 bytes").arg(m_maxTextBytes);
        release(socket);
        return;
    case RequestBlock::Complete:
        // The connection is released before the handler runs. This removes the queue entry that
        // `buffer` refers to, so `buffer` must not be used after it; the text lives on in r.
        release(socket);
        if (m_handler)
            m_handler->handleMessage(r.text);
        return;
    }
}

void IpcServer::onDisconnected(QLocalSocket *socket)
{
    // What the peer wrote before it closed may still wait in the buffer.
    readFrom(socket, true);
}

void IpcServer::onReadTimeout(QLocalSocket *socket)
{
    // release does not disconnect the timer, which may still fire before the socket is deleted.
    if (indexOf(socket) < 0)
        return;
    qWarning().noquote() << QStringLiteral("IpcServer::ServerReadyRead closed a connection without a whole request after %1 ms").arg(m_readTimeoutMs);
    release(socket);
}

void IpcServer::release(QLocalSocket *socket)
{
    const int i = indexOf(socket);
    if (i < 0)
        return;
    // The entry goes and the signals are cut before close, because closing can emit disconnected
    // and lead back into readFrom.
    m_queue.removeAt(i);
    socket->disconnect(this);
    socket->close();
    // Released once the signal that got us here has been handled.
    socket->deleteLater();
}
