#pragma once
#include <QByteArray>
#include <QString>

// The memory and disk figures of the device-load statistics: the share of
// memory in use from /proc/meminfo, and the free space of the volume that
// holds the home folder (where the Windows forms ask for "C:/").
class DeviceLoad
{
public:
    // (MemTotal - MemAvailable) x 100 / MemTotal, truncated; false (and 0)
    // when either line is missing or unreadable.
    static bool memoryPercent(const QByteArray &meminfoText, int *percent);
    // Reads meminfoPath() (default /proc/meminfo).
    static bool memoryPercent(int *percent);
    static QString meminfoPath();
    // Tests read a fixture file; empty restores /proc/meminfo.
    static void setMeminfoPath(const QString &path);

    // Free bytes available to the user on the volume of path, in GiB
    // (shifted right by 30); false (and 0) when the volume cannot be asked.
    static bool freeGiB(const QString &path, qint64 *gib);
};
