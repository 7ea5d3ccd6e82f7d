/*
 * Computes the share of memory in use from /proc/meminfo text and the free space of a volume from
 * statvfs. The overload without text opens the file meminfoPath() names and hands its content to
 * the parsing overload. The path override is shared by all callers, so reading and setting it both
 * take pathLock. The queries set their result to 0 before anything can fail.
 */
#include "DeviceLoad.h"

#include <QFile>
#include <QList>
#include <QMutex>

#include <sys/statvfs.h>

namespace {
QMutex pathLock;
QString &pathOverride()
{
    static QString path;
    return path;
}

// The number of kB on the line "<key>: <n> kB"; -1 when absent or unreadable.
qint64 kiloBytes(const QByteArray &text, const QByteArray &key)
{
    for (const QByteArray &line : text.split('\n')) {
        // The colon belongs to the match, so a longer key that begins with the same letters is
        // passed over.
        if (!line.startsWith(key + ':'))
            continue;
        // "MemTotal:   16000 kB" becomes "16000" and "kB". With nothing after the colon, value(0)
        // is empty, the conversion fails and the result is -1.
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        return ok && value >= 0 ? value : -1;
    }
    return -1;
}
}

bool DeviceLoad::memoryPercent(const QByteArray &meminfoText, int *percent)
{
    *percent = 0;
    const qint64 total = kiloBytes(meminfoText, "MemTotal");
    const qint64 available = kiloBytes(meminfoText, "MemAvailable");
    // Keeps the division below away from zero and the percentage within 0 to 100. A total of 16000
    // with 4000 available gives 75.
    if (total <= 0 || available < 0 || available > total)
        return false;
    *percent = int((total - available) * 100 / total);
    return true;
}

QString DeviceLoad::meminfoPath()
{
    QMutexLocker lock(&pathLock);
    return pathOverride().isEmpty() ? QStringLiteral("/proc/meminfo") : pathOverride();
}

void DeviceLoad::setMeminfoPath(const QString &path)
{
    QMutexLocker lock(&pathLock);
    pathOverride() = path;
}

bool DeviceLoad::memoryPercent(int *percent)
{
    *percent = 0;
    QFile file(meminfoPath());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("DeviceLoad::memoryPercent cannot open %s", qPrintable(file.fileName()));
        return false;
    }
    // /proc files report size 0: read until the end, not by size.
    return memoryPercent(file.readAll(), percent);
}

bool DeviceLoad::freeGiB(const QString &path, qint64 *gib)
{
    *gib = 0;
    struct statvfs info;
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // f_bavail counts blocks of f_frsize bytes and leaves out those reserved for root. The cast
    // widens the product before it can overflow, and the shift rounds down, so less than 1 GiB
    // gives 0.
    const unsigned long long freeBytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    *gib = static_cast<qint64>(freeBytes >> 30);
    return true;
}
