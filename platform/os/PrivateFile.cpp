/*
 * Writes files that only the current user can read and makes folders closed to others. write()
 * fills a temporary file beside the target, syncs it and renames it over the target. On a failure
 * after creation the temporary file is removed again.
 */
#include "PrivateFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool PrivateFile::makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    return ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

bool PrivateFile::write(const QString &path, const QByteArray &content)
{
    const QByteArray target = QFile::encodeName(path);
    // Being in the target's folder keeps the rename within one file system, and the pid keeps
    // processes apart.
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".tmp-") + QString::number(::getpid()));
    ::unlink(tmp.constData());
    // O_EXCL refuses a name that already exists, links included, so the 0600 mode applies to a
    // newly made file.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        qDebug() << "PrivateFile::write cannot create" << path << ::strerror(errno);
        return false;
    }
    qint64 done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        // A signal may interrupt the call before anything is written; done is unchanged, so the
        // same part is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // Synced before the rename, so that after a crash the target name does not stand for content
    // that never reached the disk.
    const bool written = done == content.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(tmp.constData(), target.constData()) != 0) {
        qDebug() << "PrivateFile::write failed" << path << ::strerror(errno);
        ::unlink(tmp.constData());
        return false;
    }
    return true;
}
