#include "RtcCallLog.h"

RtcCallLog *RtcCallLog::instance()
{
    // Never destroyed: engine threads may still write while the process ends.
    static RtcCallLog *log = new RtcCallLog;
    return log;
}

void RtcCallLog::append(const QString &call)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(call);
}

QStringList RtcCallLog::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QStringList RtcCallLog::take()
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    out.swap(m_calls);
    return out;
}

void RtcCallLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}
