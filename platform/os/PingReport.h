#pragma once
#include <QString>

// What a ping run printed, read as a delay and a lost count.
// iputils output is read from its statistics lines; any other output is read
// by the "=" positions of the Windows statistics block, whatever its language.
class PingReport
{
public:
    static PingReport fromOutput(const QString &output);

    bool valid = false;     // a statistics block was found
    bool answered = false;  // round-trip figures were printed
    QString delay;          // average round trip, whole milliseconds
    QString lost;           // lost replies

private:
    static PingReport fromIputils(const QString &output);
    static PingReport fromStatisticsBlock(const QString &output);
};
