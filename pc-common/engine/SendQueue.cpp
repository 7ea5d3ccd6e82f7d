/*
 * Carries messages from a waiting list to the link, one unacknowledged at a time. enqueue() fills
 * the list, pump() takes its head, and send() records it in m_inFlight, clears m_acked and emits
 * transmit(). The acknowledge calls reach release(), which sets m_acked again and lets the next
 * tick go on; until then resendCheck() repeats what m_inFlight holds. No queued message is sent
 * before restart() or setOpen() has opened the queue, and the timer ticks come only after start().
 */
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
    // Without this timer m_resendTimer stays null, which tells pump() to do the resend check
    // itself.
    if (m_timing.resendCheckMs > 0) {
        m_resendTimer = new QTimer(this);
        m_resendTimer->setInterval(m_timing.resendCheckMs);
        connect(m_resendTimer, &QTimer::timeout, this, &SendQueue::resendCheck);
    }
    m_lastSendTime = now();
}

void SendQueue::start()
{
    m_pumpTimer->start();
}

bool SendQueue::running() const
{
    return m_pumpTimer->isActive();
}

void SendQueue::stop()
{
    m_pumpTimer->stop();
    if (m_resendTimer)
        m_resendTimer->stop();
    m_open = false;
    QMutexLocker lock(&m_queueLock);
    m_queue.clear();
    m_inFlight = Entry();
    m_acked = true;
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
    if (!m_rules.queuesEveryCommand && !m_rules.queued.contains(cmd))
        return false;
    QMutexLocker lock(&m_queueLock);
    Entry e;
    e.text = text;
    e.cmd = cmd;
    e.number = number;
    e.fromQueue = true;
    m_queue.append(e);
    return true;
}

void SendQueue::restart()
{
    {
        QMutexLocker lock(&m_queueLock);
        m_queue.clear();
    }
    m_open = true;
    m_inFlight = Entry();
    m_acked = true;
}

void SendQueue::setOpen(bool open)
{
    m_open = open;
}

QStringList SendQueue::queued() const
{
    QMutexLocker lock(&m_queueLock);
    QStringList texts;
    for (const Entry &e : m_queue)
        texts.append(e.text);
    return texts;
}

void SendQueue::send(const Entry &entry)
{
    // The state is complete before the signal: a directly connected slot may acknowledge inside
    // transmit(), and clearing m_acked afterwards would undo that release.
    m_inFlight = entry;
    m_lastSent = entry.sent;
    m_acked = false;
    m_lastSendTime = now();
    if (m_resendTimer && !m_resendTimer->isActive())
        m_resendTimer->start(m_timing.resendCheckMs);
    emit transmit(entry.sent);
}

void SendQueue::sendNow(const QString &text)
{
    // The entry keeps number -1 and no command, so an acknowledgement of 0 or above passes it by;
    // acknowledgeAny() releases it.
    Entry e;
    e.text = text;
    e.sent = text;
    send(e);
}

bool SendQueue::requeueInFlight()
{
    if (m_acked || !m_inFlight.fromQueue || m_inFlight.sent.isEmpty())
        return false;
    // Only a copy goes back. m_acked stays false, so the pump holds the copy until the original is
    // released; restart() would empty the queue and lose it.
    Entry back = m_inFlight;
    back.sent.clear();
    QMutexLocker lock(&m_queueLock);
    m_queue.prepend(back);
    return true;
}

void SendQueue::pump()
{
    if (!m_acked) {
        if (!m_resendTimer)
            resendCheck();
        return;
    }
    if (!m_open)
        return;
    Entry e;
    {
        // The lock ends before framing and sending, since a frame function or slot that calls
        // enqueue() would otherwise block on the non-recursive mutex.
        QMutexLocker lock(&m_queueLock);
        if (m_queue.isEmpty())
            return;
        e = m_queue.takeFirst();
    }
    e.sent = m_rules.frameOnLeaving ? m_rules.frameOnLeaving(e.text) : e.text;
    send(e);
}

void SendQueue::resendCheck()
{
    // With an age of 2000, exactly 2000 ms elapsed is due under resendAtAge; otherwise 2001 is the
    // first that is.
    const qint64 elapsed = now() - m_lastSendTime;
    // A clock that went back counts as expired.
    const bool old = elapsed < 0
        || (m_timing.resendAtAge ? elapsed >= m_timing.resendAfterMs : elapsed > m_timing.resendAfterMs);
    if (!old || m_inFlight.sent.isEmpty())
        return;
    if (m_timing.resendRenewsSendTime)
        m_lastSendTime = now();
    emit transmit(m_inFlight.sent);
}

bool SendQueue::acknowledge(qint64 number)
{
    // By number: a text search would let an acknowledgement of 12 release 123.
    if (m_acked || m_inFlight.sent.isEmpty() || m_inFlight.number != number)
        return false;
    release();
    return true;
}

bool SendQueue::acknowledgeCommand(const QString &cmd)
{
    if (m_acked || m_inFlight.sent.isEmpty() || m_inFlight.cmd != cmd)
        return false;
    release();
    return true;
}

void SendQueue::acknowledgeAny()
{
    release();
}

void SendQueue::release()
{
    m_acked = true;
    m_inFlight = Entry();
}
