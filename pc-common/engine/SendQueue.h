#pragma once
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

// Sends messages one at a time over a link that acknowledges them. A queued
// message leaves at a pump tick while the queue is open and nothing awaits an
// acknowledgement; the one in flight goes out again whenever the resend check
// finds it old enough, with no limit, until its acknowledgement comes or a
// fresh link abandons it. The queue also numbers the messages.
//
// It never reads a text: the caller hands in each one with its command and
// number, or builds what leaves for it as it leaves, so any message form can
// use it. Everything but the numbering runs on the thread that owns the queue.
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
        // Every text handed to enqueue() waits in the queue, whatever its command.
        bool queuesEveryCommand = false;
        // Commands that carry the number 0 and leave the counter alone.
        QStringList unnumbered;
        // What goes out for a queued text, made as it leaves the queue (a
        // form whose number is taken then); unset: the text itself.
        std::function<QString(const QString &text)> frameOnLeaving;
    };

    struct Timing
    {
        int pumpMs = 400;
        // 0: no check of its own, the pump resends, and sends nothing new
        // while a message awaits its acknowledgement.
        int resendCheckMs = 500;
        int resendAfterMs = 2000;
        // The message in flight is old enough at the resend age itself;
        // otherwise only once older than it.
        bool resendAtAge = true;
        // A resend renews the send time (the next resend waits the whole age
        // again); otherwise it goes out at every check once the age is reached.
        bool resendRenewsSendTime = true;
        // Milliseconds of the caller's clock; unset: the system clock.
        std::function<qint64()> now;
    };

    SendQueue(const Rules &rules, const Timing &timing, QObject *parent = nullptr);

    // Starts the pump. A separate resend check starts with the first message sent.
    void start();
    bool running() const;
    // For good, after leaving: pump and resends stop, the queue is emptied
    // and nothing awaits an acknowledgement any more.
    void stop();

    // The number a message of cmd carries: 0 for an unnumbered command, else
    // the counter, which then moves on. Safe from any thread.
    qint64 takeNumber(const QString &cmd);
    // The number the next numbered message takes. Safe from any thread.
    void setNextNumber(qint64 next);

    // Queues text; false (and dropped) when cmd does not travel through the queue.
    bool enqueue(const QString &text, const QString &cmd = QString(), qint64 number = 0);
    // A fresh link: the queue is emptied, the message in flight abandoned
    // (never sent again), and the queue opens.
    void restart();
    // Queued messages leave only while the queue is open; closed, the one in
    // flight is still resent.
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    // text leaves now and awaits its acknowledgement as a queued message
    // would, in the place of the one in flight (a request that must not wait
    // behind the queue).
    void sendNow(const QString &text);
    // The unacknowledged message, when it came from the queue, goes back to
    // the head of the queue, to leave (and be framed) again; false when there
    // is none.
    bool requeueInFlight();

    // An acknowledgement by number, or a reply that stands for the
    // acknowledgement of a command; true when it released the message in flight.
    bool acknowledge(qint64 number);
    bool acknowledgeCommand(const QString &cmd);
    // A reply that names no message releases whatever is in flight.
    void acknowledgeAny();
    bool awaitingAcknowledgement() const { return !m_acked; }

    QStringList queued() const;
    // The message awaiting its acknowledgement as it went out; empty when none.
    QString inFlight() const { return m_inFlight.sent; }
    // The last message that left to be acknowledged, also once it was.
    QString lastSent() const { return m_lastSent; }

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
        // What went out: the text, or its frame.
        QString sent;
        bool fromQueue = false;
    };

    qint64 now() const;
    void release();
    void send(const Entry &entry);

    const Rules m_rules;
    const Timing m_timing;
    QTimer *m_pumpTimer = nullptr;
    QTimer *m_resendTimer = nullptr;

    QMutex m_numberLock;
    qint64 m_next = 1;

    mutable QMutex m_queueLock;
    QList<Entry> m_queue;
    Entry m_inFlight;
    QString m_lastSent;
    qint64 m_lastSendTime = 0;
    bool m_open = false;
    // Nothing awaits an acknowledgement.
    bool m_acked = true;
};
