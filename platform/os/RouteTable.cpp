/*
 * Finds the IPv4 default gateway in the kernel's route table. defaultGateway() reads the file that
 * filePath() names, and defaultGatewayIn() picks the matching row with the lowest metric from the
 * text. The override path is shared state, read and set under pathLock. An empty string means the
 * file could not be opened or no row qualified.
 */
#include "RouteTable.h"

#include <QFile>
#include <QList>
#include <QMutex>

#include <limits>

namespace {
QMutex pathLock;
QString &pathOverride()
{
    static QString path;
    return path;
}

constexpr unsigned kRouteUp = 0x1;
constexpr unsigned kRouteGateway = 0x2;

// The table prints addresses as the hex of the 32-bit value in host order
// (little-endian here): 0102A8C0 is 192.168.2.1.
QString dotted(quint32 value)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value & 0xff).arg((value >> 8) & 0xff).arg((value >> 16) & 0xff).arg(value >> 24);
}
}

QString RouteTable::filePath()
{
    QMutexLocker lock(&pathLock);
    return pathOverride().isEmpty() ? QStringLiteral("/proc/net/route") : pathOverride();
}

void RouteTable::setFilePath(const QString &path)
{
    QMutexLocker lock(&pathLock);
    pathOverride() = path;
}

QString RouteTable::defaultGateway()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("RouteTable::defaultGateway cannot open %s", qPrintable(file.fileName()));
        return QString();
    }
    return defaultGatewayIn(file.readAll());
}

QString RouteTable::defaultGatewayIn(const QByteArray &table)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    QString best;
    // Starts at the largest value, so that the first usable row beats it.
    quint64 bestMetric = std::numeric_limits<quint64>::max();
    const QList<QByteArray> lines = table.split('\n');
    // Row 0 holds the column titles.
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines.at(i).simplified().split(' ');
        // Field 7, the mask, is the last one read. The empty piece after the final newline is
        // dropped here too.
        if (f.size() < 8)
            continue;
        bool okDest = false, okGw = false, okFlags = false, okMetric = false, okMask = false;
        const quint32 dest = f.at(1).toUInt(&okDest, 16);
        const quint32 gateway = f.at(2).toUInt(&okGw, 16);
        const unsigned flags = f.at(3).toUInt(&okFlags, 16);
        const quint64 metric = f.at(6).toULongLong(&okMetric, 10);
        const quint32 mask = f.at(7).toUInt(&okMask, 16);
        // A row with any unreadable number is skipped whole, since a failed conversion yields 0
        // and could pass for a default route.
        if (!(okDest && okGw && okFlags && okMetric && okMask))
            continue;
        if (dest != 0 || mask != 0 || gateway == 0)
            continue;
        // Both bits must be set: flags 0003 pass, 0001 (no gateway) does not.
        if ((flags & (kRouteUp | kRouteGateway)) != (kRouteUp | kRouteGateway))
            continue;
        // Of metrics 600 and 100 the row with 100 wins. The comparison is strict, so on a tie the
        // earlier row stays.
        if (metric < bestMetric) {
            bestMetric = metric;
            best = dotted(gateway);
        }
    }
    return best;
}
