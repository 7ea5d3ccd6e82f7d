/*
 * Turns the first line of /proc/stat into counters, and two such samples into a busy percentage.
 * read hands the line to parse, and loadPercent compares two results, so a caller samples, waits
 * and samples again. The mutex-guarded path is the only shared state.
 */
#include "CpuTimes.h"

#include <QFile>
#include <QList>
#include <QMutex>

namespace {
QMutex pathLock;
QString &pathOverride()
{
    static QString path;
    return path;
}
}

QString CpuTimes::filePath()
{
    QMutexLocker lock(&pathLock);
    return pathOverride().isEmpty() ? QStringLiteral("/proc/stat") : pathOverride();
}

void CpuTimes::setFilePath(const QString &path)
{
    QMutexLocker lock(&pathLock);
    pathOverride() = path;
}

bool CpuTimes::read(Sample *sample)
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("CpuTimes::read cannot open %s", qPrintable(file.fileName()));
        return false;
    }
    // /proc files report size 0: read the first line only.
    return parse(file.readLine(4096), sample);
}

bool CpuTimes::parse(const QByteArray &statText, Sample *sample)
{
    const int end = statText.indexOf('\n');
    const QList<QByteArray> fields = statText.left(end < 0 ? statText.size() : end).simplified().split(' ');
    // "cpu" user nice system idle, then optional iowait irq softirq steal.
    if (fields.size() < 5 || fields.first() != "cpu")
        return false;
    quint64 v[8] = {};
    // Absent optional columns stay 0, but a column that is present and not a number fails the
    // whole parse.
    for (int i = 0; i < 8 && i + 1 < fields.size(); ++i) {
        bool ok = false;
        v[i] = fields.at(i + 1).toULongLong(&ok);
        if (!ok)
            return false;
    }
    const quint64 user = v[0], nice = v[1], system = v[2], idle = v[3];
    const quint64 iowait = v[4], irq = v[5], softirq = v[6], steal = v[7];
    sample->idle = idle + iowait;
    sample->kernel = system + irq + softirq + steal + sample->idle;
    sample->user = user + nice;
    return true;
}

int CpuTimes::loadPercent(const Sample &before, const Sample &after)
{
    // Differences of the low 32 bits, so a counter that wrapped still subtracts right.
    const auto delta = [](quint64 a, quint64 b) {
        // Before 4294967290 and after 10 gives 16. The signed cast keeps a small step backwards
        // negative instead of huge.
        return static_cast<qint64>(static_cast<qint32>(static_cast<quint32>(b) - static_cast<quint32>(a)));
    };
    const qint64 dI = delta(before.idle, after.idle);
    const qint64 dK = delta(before.kernel, after.kernel);
    const qint64 dU = delta(before.user, after.user);
    const qint64 total = dK + dU;
    if (total <= 0)
        return 0;
    // Idle is part of dK, so subtracting dI leaves the busy time: dI 60, dK 80 and dU 20 give
    // total 100 and load 40.
    const qint64 load = (total - dI) * 100 / total;
    return static_cast<int>(qMax<qint64>(0, load));
}
