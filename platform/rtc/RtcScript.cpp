/*
 * Keeps a table of forced results and a set of silent operations, both keyed by operation name and
 * guarded by one mutex. Each call locks for itself, so hasResult followed by result is two steps,
 * and another thread may change the entry in between.
 */
#include "RtcScript.h"

RtcScript *RtcScript::instance()
{
    // Never destroyed: stand-in threads may still ask while the process ends.
    static RtcScript *script = new RtcScript;
    return script;
}

void RtcScript::reset()
{
    QMutexLocker lock(&m_mutex);
    m_results.clear();
    m_silent.clear();
}

void RtcScript::setResult(const QString &operation, qint64 value)
{
    QMutexLocker lock(&m_mutex);
    m_results.insert(operation, value);
}

void RtcScript::clearResult(const QString &operation)
{
    QMutexLocker lock(&m_mutex);
    m_results.remove(operation);
}

bool RtcScript::hasResult(const QString &operation) const
{
    QMutexLocker lock(&m_mutex);
    return m_results.contains(operation);
}

qint64 RtcScript::result(const QString &operation, qint64 fallback) const
{
    QMutexLocker lock(&m_mutex);
    // A forced 0 is returned as 0; the fallback applies only when the name has no entry.
    return m_results.value(operation, fallback);
}

void RtcScript::setSilent(const QString &operation, bool silent)
{
    QMutexLocker lock(&m_mutex);
    if (silent)
        m_silent.insert(operation);
    else
        m_silent.remove(operation);
}

bool RtcScript::isSilent(const QString &operation) const
{
    QMutexLocker lock(&m_mutex);
    return m_silent.contains(operation);
}
