/*
 * Gives local sockets a private per-user folder and checks who is at the other end of a
 * connection. socketPath() goes through folder(), which creates the folder if needed and inspects
 * it on every call, so a refusal shows up as an empty path. listen() and isServed() both return
 * false for an empty path, so that refusal can be passed straight on. For a connected socket,
 * peerIsOwnUser() combines the kernel's credentials with the uid comparison.
 */
#include "LocalEndpoint.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char kFolderName[] = "lumo";

// The folder is ours only if it is a real folder, ours, and closed to others;
// anything else may have been placed there to catch our sockets.
bool folderIsSound(const QByteArray &path, QString *reason)
{
    struct stat st;
    // lstat examines the entry itself. With stat, a link would be followed and the S_ISLNK test
    // below could never match.
    if (::lstat(path.constData(), &st) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        *reason = QStringLiteral("is a link");
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *reason = QStringLiteral("is not a folder");
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        *reason = QStringLiteral("belongs to uid %1").arg(st.st_uid);
        return false;
    }
    // The mask takes in the setuid, setgid and sticky bits too, so 02700 is refused as well as
    // 0755.
    if ((st.st_mode & 07777) != 0700) {
        *reason = QStringLiteral("has mode %1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
        return false;
    }
    return true;
}
}

QString LocalEndpoint::folder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        qWarning() << "LocalEndpoint::folder no runtime folder for this user";
        return QString();
    }
    const QString path = runtime + QLatin1Char('/') + QLatin1String(kFolderName);
    const QByteArray native = QFile::encodeName(path);
    // Creating first and looking at errno afterwards leaves no gap between a check and the mkdir.
    // EEXIST says only that something has this name, so the result goes through folderIsSound()
    // either way.
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken bits away; the mode must be exactly 0700.
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST) {
        qWarning() << "LocalEndpoint::folder cannot create" << path << std::strerror(errno);
        return QString();
    }
    QString reason;
    if (!folderIsSound(native, &reason)) {
        qWarning() << "LocalEndpoint::folder refused" << path << reason;
        return QString();
    }
    return path;
}

QString LocalEndpoint::socketPath(const QString &name)
{
    // With these names refused, the result is a direct child of folder() and cannot climb out of
    // it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}

bool LocalEndpoint::peerCredentials(qintptr descriptor, uint *uid, qint64 *pid)
{
    struct ucred cred;
    socklen_t len = sizeof cred;
    // len goes in as the buffer size and comes back as the size filled in, so a different value
    // means cred is not complete.
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    // Both results are optional: peerIsOwnUser() passes null for the pid.
    if (uid)
        *uid = cred.uid;
    if (pid)
        *pid = cred.pid;
    return true;
}

bool LocalEndpoint::isOwnUser(uint uid)
{
    return uid == ::geteuid();
}

bool LocalEndpoint::peerIsOwnUser(qintptr descriptor)
{
    uint uid = 0;
    // The order matters: uid starts as 0, which would equal root's own uid if it were compared
    // after a failed read.
    return peerCredentials(descriptor, &uid, nullptr) && isOwnUser(uid);
}

bool LocalEndpoint::isServed(const QString &path, int timeoutMs)
{
    if (path.isEmpty())
        return false;
    QLocalSocket probe;
    probe.connectToServer(path, QIODevice::ReadWrite);
    // Blocks the caller for up to timeoutMs when the connection is not made at once.
    const bool live = probe.waitForConnected(timeoutMs);
    if (live)
        probe.disconnectFromServer();
    probe.close();
    return live;
}

bool LocalEndpoint::listen(QLocalServer *server, const QString &path)
{
    if (!server || path.isEmpty())
        return false;
    // A leftover socket file would make listen() fail with the address in use. The file is removed
    // without asking whether a server still answers on it; isServed() can tell that beforehand.
    QLocalServer::removeServer(path);
    // Must come before listen(), because the access option is applied when the socket is created.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    return server->listen(path);
}
