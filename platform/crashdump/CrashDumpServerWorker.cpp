/*
 * Serves crash clients from accept to exit, driven by socket and timer signals on one thread.
 * onNewConnection() admits peers of the own user and starts a deadline; onReadyRead() first
 * collects the registration, which registerClient() answers with a dump file descriptor, and
 * afterwards watches for the crash notice. A client leaves m_clients in one of two ways: end()
 * reports the exit of a registered client, while drop() removes it without a callback when it is
 * refused or the server stops. Both delete a registered client's dump file unless it crashed.
 */
#include "CrashDumpServerWorker.h"

#include "platform/os/LocalEndpoint.h"

#include <QDebug>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Answer to a registration, sent with the dump file's descriptor.
const char kAccepted = 'K';
// What a crashed client sends once its dump is written.
const char kDumped = 'D';
}

CrashDumpServerWorker::CrashDumpServerWorker(const QString &path, const CrashDumpServer::Callbacks &callbacks,
                                             const QString &dumpFolder)
    : m_path(path)
    , m_callbacks(callbacks)
    , m_dumpFolder(dumpFolder)
{
}

CrashDumpServerWorker::~CrashDumpServerWorker()
{
    stop();
}

bool CrashDumpServerWorker::start()
{
    if (m_server)
        return true;
    // Probed before listening, so a path on which another server answers is left to it.
    if (m_path.isEmpty() || LocalEndpoint::isServed(m_path, CrashDumpServer::kProbeTimeoutMs))
        return false;
    m_server = new QLocalServer(this);
    if (!LocalEndpoint::listen(m_server, m_path)) {
        qWarning().noquote() << QStringLiteral("CrashDumpServer::start cannot listen on %1: %2").arg(m_path, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &CrashDumpServerWorker::onNewConnection);
    m_pidTimer = new QTimer(this);
    connect(m_pidTimer, &QTimer::timeout, this, &CrashDumpServerWorker::checkPids);
    m_pidTimer->start(kPidCheckMs);
    return true;
}

void CrashDumpServerWorker::stop()
{
    // The keys are copied because drop() changes m_clients. Clients dropped here get no exited
    // callback. The destructor calls this again after a normal stop and then finds nothing left to
    // do.
    const QList<QLocalSocket *> sockets = m_clients.keys();
    for (QLocalSocket *s : sockets)
        drop(s);
    delete m_pidTimer;
    m_pidTimer = nullptr;
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}

void CrashDumpServerWorker::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        Client client;
        if (!LocalEndpoint::peerCredentials(socket->socketDescriptor(), &client.peerUid, &client.peerPid)
            || !LocalEndpoint::isOwnUser(client.peerUid)) {
            qWarning().noquote() << QStringLiteral("CrashDumpServer refused a client of uid %1 (pid %2)").arg(client.peerUid).arg(client.peerPid);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        // A child of the socket, so the timer goes away with it on every path.
        client.deadline = new QTimer(socket);
        client.deadline->setSingleShot(true);
        connect(client.deadline, &QTimer::timeout, this, [this, socket] {
            if (m_clients.contains(socket) && !m_clients.value(socket).registered) {
                qWarning().noquote() << QStringLiteral("CrashDumpServer closed a client that did not register in time");
                drop(socket);
            }
        });
        client.deadline->start(kRegistrationTimeoutMs);
        m_clients.insert(socket, client);
    }
}

void CrashDumpServerWorker::onReadyRead(QLocalSocket *socket)
{
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    Client &client = it.value();
    if (!client.registered) {
        // The buffer never grows past the largest valid registration. Once it is that full,
        // decode() has either completed or refused it, so a client cannot be stuck waiting for
        // more room.
        const qint64 room = CrashRegistration::kHeaderBytes + qint64(CrashRegistration::kMaxBlockBytes) - client.buffer.size();
        client.buffer += socket->read(qMax<qint64>(room, 0));
        // False also when the client was dropped. Its entry is then gone from m_clients and the
        // reference dangles, so nothing may touch client after this return.
        if (!registerClient(socket, client))
            return;
    }
    // After the registration only the crash notice is expected.
    const QByteArray rest = socket->readAll();
    if (client.registered && !client.crashed && rest.contains(kDumped)) {
        client.crashed = true;
        // The client wrote its dump before it sent the notice; the rename
        // keeps its descriptor valid.
        QString dump = client.dumpPath;
        // Cuts ".part": "x.dmp.part" becomes "x.dmp".
        dump.chop(5);
        // When the rename fails, dumpPath keeps the ".part" name, so the callback below still gets
        // the name the file has.
        if (::rename(QFile::encodeName(client.dumpPath).constData(), QFile::encodeName(dump).constData()) == 0)
            client.dumpPath = dump;
        else
            qWarning().noquote() << QStringLiteral("CrashDumpServer cannot name the dump %1: %2").arg(dump, QString::fromLocal8Bit(std::strerror(errno)));
        if (m_callbacks.crashed)
            m_callbacks.crashed(m_callbacks.context, &client.record, &client.dumpPath);
    }
}

bool CrashDumpServerWorker::registerClient(QLocalSocket *socket, Client &client)
{
    const CrashRegistration::Decoded d = CrashRegistration::decode(client.buffer);
    if (d.status == CrashRegistration::NeedMore)
        return false;
    if (d.status == CrashRegistration::Malformed) {
        qWarning().noquote() << QStringLiteral("CrashDumpServer refused a malformed registration from pid %1").arg(client.peerPid);
        drop(socket);
        return false;
    }
    // The pid names whose crash is reported: only the peer's own is believed.
    if (d.pid != client.peerPid) {
        qWarning().noquote() << QStringLiteral("CrashDumpServer refused a registration for pid %1 from pid %2").arg(d.pid).arg(client.peerPid);
        drop(socket);
        return false;
    }
    // Named ".dmp" only once it holds a dump: a folder listing never takes
    // the file of a client that is still running.
    const QString path = m_dumpFolder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".dmp.part");
    // O_EXCL and O_NOFOLLOW make the open fail rather than reuse an existing file or follow a
    // link.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qWarning().noquote() << QStringLiteral("CrashDumpServer cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        drop(socket);
        return false;
    }
    // The message carries a duplicate of the descriptor, so the server can close its own at once
    // while the client's stays open.
    const bool sent = sendDescriptor(socket, fd);
    ::close(fd);
    if (!sent) {
        // Removed here because drop() deletes the file only of a registered client, and this one
        // is not registered yet.
        QFile::remove(path);
        drop(socket);
        return false;
    }
    // The whole state is filled in before the callback, which gets a pointer to the record inside
    // m_clients and not a copy of its own.
    client.registered = true;
    client.deadline->stop();
    client.dumpPath = path;
    client.record = CrashClientRecord(d.pid, client.peerUid, d.entries, d.entriesComplete);
    client.buffer.clear();
    if (m_callbacks.connected)
        m_callbacks.connected(m_callbacks.context, &client.record);
    return true;
}

bool CrashDumpServerWorker::sendDescriptor(QLocalSocket *socket, int fd)
{
    char byte = kAccepted;
    struct iovec iov;
    // On a stream socket a descriptor travels only along with ordinary data, hence the one byte,
    // which is also the answer the client checks.
    iov.iov_base = &byte;
    iov.iov_len = 1;
    union {
        char buf[CMSG_SPACE(sizeof(int))];
        struct cmsghdr align;
    } control;
    std::memset(&control, 0, sizeof control);
    struct msghdr msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control.buf;
    msg.msg_controllen = sizeof control.buf;
    struct cmsghdr *c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
    // Nothing else is ever written on this socket, so Qt's write buffer is empty.
    ssize_t n;
    do {
        n = ::sendmsg(int(socket->socketDescriptor()), &msg, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n != 1) {
        qWarning().noquote() << QStringLiteral("CrashDumpServer cannot hand over the dump file: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void CrashDumpServerWorker::onDisconnected(QLocalSocket *socket)
{
    // A crash notice may arrive together with the end of the connection.
    if (socket->bytesAvailable() > 0)
        onReadyRead(socket);
    // Does nothing if the read above already dropped the socket: end() looks it up again by its
    // address.
    end(socket);
}

void CrashDumpServerWorker::checkPids()
{
    // A copy of the keys, since end() takes entries out of m_clients during the loop.
    const QList<QLocalSocket *> sockets = m_clients.keys();
    for (QLocalSocket *s : sockets) {
        const Client c = m_clients.value(s);
        // Signal 0 delivers nothing and only tests whether the pid exists. Just ESRCH counts as
        // ended; a process that may not be signalled (EPERM) still runs.
        if (c.registered && ::kill(pid_t(c.record.pid()), 0) != 0 && errno == ESRCH)
            end(s);
    }
}

void CrashDumpServerWorker::end(QLocalSocket *socket)
{
    if (!m_clients.contains(socket))
        return;
    // Taken out first, so the exit is reported once, whether the socket or the pid check notices
    // it. The local copy keeps the record alive for the callback.
    const Client client = m_clients.take(socket);
    // Disconnected before abort(), whose disconnected signal would otherwise lead back into
    // onDisconnected(). The deletion is deferred because this may run inside one of the socket's
    // own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (!client.registered)
        return;
    // A client that ended without a crash leaves its unused dump file behind.
    if (!client.crashed)
        QFile::remove(client.dumpPath);
    if (m_callbacks.exited)
        m_callbacks.exited(m_callbacks.context, &client.record);
}

void CrashDumpServerWorker::drop(QLocalSocket *socket)
{
    const Client client = m_clients.take(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    // A crashed client's dump stays; an unregistered client has no dumpPath yet.
    if (client.registered && !client.crashed)
        QFile::remove(client.dumpPath);
}
