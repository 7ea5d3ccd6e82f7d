/*
 * Loads a file in chunks and checks the cap twice: against the reported size before reading, then
 * against the bytes that really arrive. The second check covers files that report 0 or grow
 * meanwhile. On failure the bytes are empty and the status tells why.
 */
#include "WholeFile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

WholeFile WholeFile::read(const QString &path, qint64 cap, const char *reader)
{
    WholeFile result;
    result.m_cap = cap;
    QFile file(path);
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.m_status = OpenFailed;
        return result;
    }
    // Files that report no size (a pipe, /proc) are read up to the cap.
    result.m_size = file.size();
    // A size equal to the cap is accepted; only a larger one is refused.
    if (result.m_size > cap) {
        result.m_status = TooLarge;
        logTooLarge(path, result.m_size, cap, reader);
        return result;
    }
    if (result.m_size > 0)
        result.m_bytes.reserve(int(result.m_size));
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0) {
            result.m_status = OpenFailed;
            result.m_bytes.clear();
            return result;
        }
        if (n == 0)
            break;
        // With a cap of 65536, a first full chunk makes 65536 and passes; one more byte makes
        // 65537, and what was gathered is dropped.
        if (result.m_bytes.size() + n > cap) {
            result.m_status = TooLarge;
            result.m_size = result.m_bytes.size() + n;
            result.m_bytes.clear();
            logTooLarge(path, result.m_size, cap, reader);
            return result;
        }
        result.m_bytes.append(chunk, int(n));
    }
    // The count of bytes read replaces the reported size, which may have been 0.
    result.m_size = result.m_bytes.size();
    result.m_status = Read;
    return result;
}

bool WholeFile::withinCap(const QString &path, qint64 cap, const char *reader)
{
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= cap)
        return true;
    logTooLarge(path, info.size(), cap, reader);
    return false;
}

void WholeFile::logTooLarge(const QString &path, qint64 size, qint64 cap, const char *reader)
{
    static QMutex mutex;
    static QSet<QString> logged;
    {
        // A file read again at each use (settings) is named once, until it changes.
        const QString key = path + QLatin1Char('\n') + QString::number(size);
        // The lock guards the set shared by all threads and is released before the message is
        // written.
        QMutexLocker lock(&mutex);
        if (logged.contains(key))
            return;
        logged.insert(key);
    }
    qCritical().noquote() << reader << path << "holds" << size << "bytes, more than the" << cap
                          << "such a file may hold: not read, unusable";
}
