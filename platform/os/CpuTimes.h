#pragma once
#include <QByteArray>
#include <QString>

// The machine's processor times from /proc/stat, in the shape the load
// formula wants: kernel time includes idle time.
class CpuTimes
{
public:
    struct Sample
    {
        quint64 idle = 0;    // idle + iowait
        quint64 kernel = 0;  // system + irq + softirq + steal + idle
        quint64 user = 0;    // user + nice (guest time is already inside)
    };

    static QString filePath();
    // Tests read a fixture file; empty restores /proc/stat.
    static void setFilePath(const QString &path);

    static bool read(Sample *sample);
    static bool parse(const QByteArray &statText, Sample *sample);

    // Busy share between two samples in percent, truncated; 0 when no time passed.
    static int loadPercent(const Sample &before, const Sample &after);
};
