#pragma once
#include <QMutex>
#include <QStringList>

// Every operation a stand-in engine is asked to do, in order, as short
// texts ("joinChannel lesson-1 42"). Tests read it to check the order and
// values of the calls; channel keys never enter it. Thread-safe.
class RtcCallLog
{
public:
    static RtcCallLog *instance();

    void append(const QString &call);
    QStringList calls() const;
    // The calls so far, and an empty log after.
    QStringList take();
    void clear();

private:
    RtcCallLog() = default;
    mutable QMutex m_mutex;
    QStringList m_calls;
};
