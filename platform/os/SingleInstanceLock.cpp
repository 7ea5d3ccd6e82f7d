/*
 * Ownership of a key is an exclusive flock on its lock file, held for as long as the descriptor in
 * m_fd stays open. Unlocking leaves the file on disk, because the lock counts and not the file's
 * existence.
 */
#include "SingleInstanceLock.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstanceLock::SingleInstanceLock(const QString &key)
    : m_key(key)
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    unlock();
}

QString SingleInstanceLock::lockFilePath() const
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    QString safeKey = m_key;
    // A slash would name a subdirectory, so the key "a/b" gives "a_b.lock".
    safeKey.replace(QLatin1Char('/'), QLatin1Char('_'));
    return dir + QLatin1Char('/') + safeKey + QStringLiteral(".lock");
}

bool SingleInstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(lockFilePath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        qWarning() << "SingleInstanceLock::tryLock cannot open" << path;
        return false;
    }
    // LOCK_NB makes a key held elsewhere fail at once instead of blocking here.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void SingleInstanceLock::unlock()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
