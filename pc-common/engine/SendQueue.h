#pragma once
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

// Sends messages one at a time over a link that acknowledges them. A queued
// message leaves at a pump tick once nothing awaits an acknowledgement; the
// one in flight goes out again whenever the resend check finds it older than
// the resend age, with no limit, until its acknowledgement comes or a fresh
// link abandons it. The queue also numbers the messages.
//
// It never reads a text: the caller hands in each one with its command and
// number, so any message form can use it. Everything but the numbering runs
// on the thread that owns the queue.
class SendQueue : public QObject
{
    Q_OBJECT
public:
    // A program's queue rules.
    struct Rules
    {
        // Commands that wait in the queue for their acknowledgement; any
        // other text handed to enqueue() is dropped.
        QStringList queued;
        // Commands that carry the number 0 and leave the counter alone.
        QStringList unnumbered;
    };

    struct Timing
    {
        int pumpMs = 400;
        int resendCheckMs = 500;
        int resendAfterMs = 2000;
        // A resend renews the send time (the next resend waits the whole age
        // again); otherwise it goes out at every check once the age is reached.
        bool resendRenewsSendTime = true;
        // Milliseconds since the epoch; unset: the system clock.
        std::function<qint64()> now;
    };

    SendQueue(const Rules &rules, const Timing &timing, QObject *parent = nullptr);

    // Starts the pump. The resend check starts with the first message sent.
    void start();

    // The number a message of cmd carries: 0 for an unnumbered command, else
    // the counter, which then moves on. Safe from any thread.
    qint64 takeNumber(const QString &cmd);
    // The number the next numbered message takes. Safe from any thread.
    void setNextNumber(qint64 next);

    // Queues text; false (and dropped) when cmd does not travel through the queue.
    bool enqueue(const QString &text, const QString &cmd, qint64 number);
    // A fresh link: the queue is emptied, the message in flight abandoned
    // (never sent again), and the pump may send from now on.
    void restart();

    // An acknowledgement by number, or a reply that stands for the
    // acknowledgement of a command; true when it released the message in flight.
    bool acknowledge(qint64 number);
    bool acknowledgeCommand(const QString &cmd);

    QStringList queued() const;
    QString inFlight() const { return m_inFlight.text; }

public slots:
    // One pump tick: sends the next queued message when nothing awaits an acknowledgement.
    void pump();
    // One resend check.
    void resendCheck();

signals:
    // text is to go to the link now.
    void transmit(const QString &text);

private:
    struct Entry
    {
        QString text;
        QString cmd;
        qint64 number = -1;
    };

    qint64 now() const;
    void release();

    const Rules m_rules;
    const Timing m_timing;
    QTimer *m_pumpTimer = nullptr;
    QTimer *m_resendTimer = nullptr;

    QMutex m_numberLock;
    qint64 m_next = 1;

    mutable QMutex m_queueLock;
    QList<Entry> m_queue;
    Entry m_inFlight;
    qint64 m_lastSendTime = 0;
    // The link has come up once; never cleared.
    bool m_linkReady = false;
    // Nothing awaits an acknowledgement.
    bool m_acked = false;
};
