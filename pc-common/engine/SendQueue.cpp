#include "SendQueue.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QTimer>

SendQueue::SendQueue(const Rules &rules, const Timing &timing, QObject *parent)
    : QObject(parent), m_rules(rules), m_timing(timing)
{
    m_pumpTimer = new QTimer(this);
    m_pumpTimer->setInterval(m_timing.pumpMs);
    connect(m_pumpTimer, &QTimer::timeout, this, &SendQueue::pump);
    m_resendTimer = new QTimer(this);
    m_resendTimer->setInterval(m_timing.resendCheckMs);
    connect(m_resendTimer, &QTimer::timeout, this, &SendQueue::resendCheck);
}

void SendQueue::start()
{
    m_pumpTimer->start();
}

qint64 SendQueue::now() const
{
    return m_timing.now ? m_timing.now() : QDateTime::currentMSecsSinceEpoch();
}

qint64 SendQueue::takeNumber(const QString &cmd)
{
    // Unnumbered commands take the lock too, so the counter is read in one order.
    QMutexLocker lock(&m_numberLock);
    if (m_rules.unnumbered.contains(cmd))
        return 0;
    return m_next++;
}

void SendQueue::setNextNumber(qint64 next)
{
    QMutexLocker lock(&m_numberLock);
    m_next = next;
}

bool SendQueue::enqueue(const QString &text, const QString &cmd, qint64 number)
{
    if (!m_rules.queued.contains(cmd))
        return false;
    QMutexLocker lock(&m_queueLock);
    m_queue.append(Entry{text, cmd, number});
    return true;
}

void SendQueue::restart()
{
    {
        QMutexLocker lock(&m_queueLock);
        m_queue.clear();
    }
    m_linkReady = true;
    m_inFlight = Entry();
    m_acked = true;
}

QStringList SendQueue::queued() const
{
    QMutexLocker lock(&m_queueLock);
    QStringList texts;
    for (const Entry &e : m_queue)
        texts.append(e.text);
    return texts;
}

void SendQueue::pump()
{
    if (!m_linkReady || !m_acked)
        return;
    {
        QMutexLocker lock(&m_queueLock);
        if (m_queue.isEmpty())
            return;
        m_inFlight = m_queue.takeFirst();
        m_acked = false;
        m_lastSendTime = now();
        if (!m_resendTimer->isActive())
            m_resendTimer->start(m_timing.resendCheckMs);
    }
    emit transmit(m_inFlight.text);
}

void SendQueue::resendCheck()
{
    const qint64 elapsed = now() - m_lastSendTime;
    // A clock that went back counts as expired.
    if (elapsed >= 0 && elapsed < m_timing.resendAfterMs)
        return;
    if (m_inFlight.text.isEmpty())
        return;
    if (m_timing.resendRenewsSendTime)
        m_lastSendTime = now();
    emit transmit(m_inFlight.text);
}

bool SendQueue::acknowledge(qint64 number)
{
    // By number: a text search would let an acknowledgement of 12 release 123.
    if (m_acked || m_inFlight.text.isEmpty() || m_inFlight.number != number)
        return false;
    release();
    return true;
}

bool SendQueue::acknowledgeCommand(const QString &cmd)
{
    if (m_acked || m_inFlight.text.isEmpty() || m_inFlight.cmd != cmd)
        return false;
    release();
    return true;
}

void SendQueue::release()
{
    m_acked = true;
    m_inFlight = Entry();
}
