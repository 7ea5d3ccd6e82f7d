// The send queue on its own: its rules, one message in flight, resends by
// an injected clock (by its own check or by the pump), frames made as a
// message leaves, release by number or command, and numbering from several
// threads.
#include "SendQueue.h"

#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Queueing and numbering are independent, and the two lists cover all four cases: "trail" is
// queued and numbered, "enterRoom" queued without a number, "point" direct without a number, and
// "finish", in neither list, direct but numbered.
SendQueue::Rules rules()
{
    SendQueue::Rules r;
    r.queued = QStringList{"trail", "page", "enterRoom"};
    r.unnumbered = QStringList{"ack", "enterRoom", "point"};
    return r;
}

// Collects the first argument of each transmit signal, in the order sent, so resends show up as
// repeated texts.
QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out.append(args.first().toString());
    return out;
}

} // namespace

// Each test starts with a fresh queue, spy and clock from init(). Tests of the text-frame form
// build their own queue with frameQueue() but share the clock.
class TestSendQueue : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void queueRules_data();
    void queueRules();
    void numbering();
    void oneInFlightAndResends();
    void release_data();
    void release();
    void restartAbandons();
    void pumpResends_data();
    void pumpResends();
    void framedAsItLeaves();
    void stopForGood();
    void timersRun();
    void numbersFromThreads();

private:
    std::unique_ptr<SendQueue> frameQueue(bool resendAtAge = false);

    // Milliseconds, read by the queues through their now callback. Time passes for them only when
    // a test changes this value.
    qint64 m_clock = 0;
    std::unique_ptr<SendQueue> m_queue;
    std::unique_ptr<QSignalSpy> m_sent;
};

void TestSendQueue::init()
{
    // Starting well above zero leaves room to turn the clock back without going negative.
    m_clock = 1000000;
    SendQueue::Timing t;
    // Far out: the test drives the pump and the check itself.
    t.pumpMs = t.resendCheckMs = 3600 * 1000;
    t.resendAfterMs = 3000;
    t.now = [this] { return m_clock; };
    // The old spy goes before the queue it watches; the new one can only be made once the new
    // queue exists.
    m_sent.reset();
    m_queue.reset(new SendQueue(rules(), t));
    m_sent.reset(new QSignalSpy(m_queue.get(), &SendQueue::transmit));
}

void TestSendQueue::queueRules_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<qint64>("number");
    QTest::newRow("queued, numbered") << "trail" << true << qint64(1);
    QTest::newRow("queued, unnumbered") << "enterRoom" << true << qint64(0);
    QTest::newRow("direct, unnumbered") << "point" << false << qint64(0);
    QTest::newRow("direct, numbered") << "finish" << false << qint64(1);
}

void TestSendQueue::queueRules()
{
    QFETCH(QString, cmd);
    QFETCH(bool, queued);
    QFETCH(qint64, number);
    QCOMPARE(m_queue->takeNumber(cmd), number);
    // For a direct command enqueue() returns false and keeps nothing. The queue has not been
    // opened here, so a queued text simply stays in the list.
    QCOMPARE(m_queue->enqueue("text", cmd, number), queued);
    QCOMPARE(m_queue->queued(), queued ? QStringList{"text"} : QStringList());
}

void TestSendQueue::numbering()
{
    QCOMPARE(m_queue->takeNumber("trail"), 1);
    QCOMPARE(m_queue->takeNumber("ack"), 0);
    QCOMPARE(m_queue->takeNumber("page"), 2);
    m_queue->setNextNumber(42);
    QCOMPARE(m_queue->takeNumber("trail"), 42);
    // An unnumbered command uses nothing up: after 42 was handed out, "point" gets 0 and the next
    // "trail" still gets 43.
    QCOMPARE(m_queue->takeNumber("point"), 0);
    QCOMPARE(m_queue->takeNumber("trail"), 43);
}

void TestSendQueue::oneInFlightAndResends()
{
    m_queue->enqueue("a", "trail", 1);
    m_queue->enqueue("b", "trail", 2);
    m_queue->pump();
    QVERIFY2(m_sent->isEmpty(), "nothing leaves before the first link-up");

    // restart() opens the queue but also drops what was waiting, so both messages have to be
    // queued again.
    m_queue->restart();
    QCOMPARE(m_queue->queued(), QStringList());
    m_queue->enqueue("a", "trail", 1);
    m_queue->enqueue("b", "trail", 2);
    m_queue->pump();
    // With "a" unacknowledged and no time passed, a second pump sends neither "b" nor "a" again.
    m_queue->pump();
    QCOMPARE(texts(*m_sent), QStringList{"a"});
    QCOMPARE(m_queue->inFlight(), QString("a"));

    // The limit is 3000 ms and is inclusive for this check: nothing at an age of 2999, a resend
    // one millisecond later.
    m_clock += 2999;
    m_queue->resendCheck();
    QCOMPARE(m_sent->count(), 1);
    m_clock += 1;
    m_queue->resendCheck();
    QCOMPARE(texts(*m_sent), (QStringList{"a", "a"}));
    // The age counts from the last send.
    m_clock += 2999;
    m_queue->resendCheck();
    QCOMPARE(m_sent->count(), 2);
    // A clock that went back counts as expired.
    m_clock -= 5000;
    // The last send was 3000 ms after the start and the clock now stands at 999 ms after it, an
    // age of -2001. Without this rule a clock set back would hold up the resend until it had
    // caught up.
    m_queue->resendCheck();
    QCOMPARE(m_sent->count(), 3);

    // Acknowledging only frees the slot; it takes the next pump to send "b".
    QVERIFY(m_queue->acknowledge(1));
    m_queue->pump();
    QCOMPARE(texts(*m_sent).last(), QString("b"));
    QVERIFY(m_queue->acknowledge(2));
    // With nothing in flight or waiting, no amount of time causes a send: the count stays at three
    // times "a" plus one "b".
    m_clock += 100000;
    m_queue->resendCheck();
    m_queue->pump();
    QCOMPARE(m_sent->count(), 4);
}

void TestSendQueue::release_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<bool>("released");
    QTest::newRow("its number") << qint64(123) << QString() << true;
    // Numbers must match as a whole. The message in flight is 123, and neither 12 nor 1234 may
    // release it, as a search within the text could.
    QTest::newRow("a number it contains") << qint64(12) << QString() << false;
    QTest::newRow("a number containing it") << qint64(1234) << QString() << false;
    // A command in the row selects acknowledgeCommand(), so the -1 is not used.
    QTest::newRow("its command") << qint64(-1) << "trail" << true;
    QTest::newRow("another command") << qint64(-1) << "enterRoom" << false;
}

void TestSendQueue::release()
{
    QFETCH(qint64, number);
    QFETCH(QString, cmd);
    QFETCH(bool, released);
    m_queue->restart();
    m_queue->enqueue("stroke 123", "trail", 123);
    m_queue->enqueue("next", "trail", 124);
    // Nothing in flight yet: nothing to release.
    QVERIFY(!m_queue->acknowledge(123));
    m_queue->pump();
    QCOMPARE(cmd.isEmpty() ? m_queue->acknowledge(number) : m_queue->acknowledgeCommand(cmd), released);
    QCOMPARE(m_queue->inFlight().isEmpty(), released);
    m_queue->pump();
    // A release lets this pump send "next", the second message. Otherwise the slot stays taken
    // and, as the clock has not moved, nothing is sent again.
    QCOMPARE(m_sent->count(), released ? 2 : 1);
}

void TestSendQueue::restartAbandons()
{
    m_queue->restart();
    m_queue->enqueue("a", "trail", 1);
    m_queue->enqueue("b", "trail", 2);
    m_queue->pump();
    // Drops both the message in flight and the one waiting, so a later resend check has nothing to
    // repeat. The queue stays open, as the entry sent below shows.
    m_queue->restart();
    QVERIFY(m_queue->inFlight().isEmpty());
    QVERIFY(m_queue->queued().isEmpty());
    m_clock += 100000;
    m_queue->resendCheck();
    QCOMPARE(m_sent->count(), 1);
    m_queue->enqueue("entry", "enterRoom", 0);
    m_queue->pump();
    QCOMPARE(texts(*m_sent), (QStringList{"a", "entry"}));
}

// The text-frame form: every command queued, framed with its number as it
// leaves, and no resend check of its own (the pump resends).
std::unique_ptr<SendQueue> TestSendQueue::frameQueue(bool resendAtAge)
{
    SendQueue::Rules r;
    r.queuesEveryCommand = true;
    // The framing callback needs the queue, but the rules holding it must exist before the queue
    // does. The shared slot closes this circle: it is filled right after construction and must be
    // set before a message leaves. It holds a plain pointer and does not own the queue.
    auto q = std::make_shared<SendQueue *>(nullptr);
    // No command is listed as unnumbered in these rules, so even the empty command takes a number:
    // the first "a" leaves as "1#a".
    r.frameOnLeaving = [q](const QString &text) { return QString::number((*q)->takeNumber(QString())) + '#' + text; };
    SendQueue::Timing t;
    t.pumpMs = 3600 * 1000;
    t.resendCheckMs = 0;
    t.resendAfterMs = 3000;
    t.resendAtAge = resendAtAge;
    t.now = [this] { return m_clock; };
    std::unique_ptr<SendQueue> queue(new SendQueue(r, t));
    *q = queue.get();
    return queue;
}

void TestSendQueue::pumpResends_data()
{
    // Decides the boundary case alone: at exactly 3000 ms the pump resends if this is true, and
    // waits for 3001 if it is false.
    QTest::addColumn<bool>("resendAtAge");
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("resent");
    QTest::newRow("at the age, counted old") << true << qint64(3000) << true;
    QTest::newRow("at the age, only older counts") << false << qint64(3000) << false;
    QTest::newRow("older") << false << qint64(3001) << true;
    QTest::newRow("younger") << true << qint64(2999) << false;
    QTest::newRow("clock went back") << false << qint64(-1) << true;
}

void TestSendQueue::pumpResends()
{
    QFETCH(bool, resendAtAge);
    QFETCH(qint64, age);
    QFETCH(bool, resent);
    std::unique_ptr<SendQueue> queue = frameQueue(resendAtAge);
    QSignalSpy sent(queue.get(), &SendQueue::transmit);
    queue->restart();
    // These rules queue every command, so a text with no command or an unlisted one is accepted
    // too.
    QVERIFY(queue->enqueue("a"));
    QVERIFY(queue->enqueue("b", "anything"));
    queue->pump();
    m_clock += age;
    queue->pump();
    // The frame goes out again as it went, never the next message.
    QCOMPARE(texts(sent), resent ? (QStringList{"1#a", "1#a"}) : QStringList{"1#a"});
}

void TestSendQueue::framedAsItLeaves()
{
    std::unique_ptr<SendQueue> queue = frameQueue();
    QSignalSpy sent(queue.get(), &SendQueue::transmit);
    queue->restart();
    queue->enqueue("a");
    queue->enqueue("b");
    queue->pump();
    // What is in flight is the framed text, so a resend repeats its number instead of taking a new
    // one.
    QCOMPARE(queue->inFlight(), QString("1#a"));

    // A re-entry on the same link: the message in flight goes back to the
    // head of the queue and the entry request takes its place.
    QVERIFY(queue->requeueInFlight());
    // Closing holds back the waiting messages, while sendNow() still gets the entry request out.
    // The text "a" is back in the queue without its frame, ready to be framed anew.
    queue->setOpen(false);
    queue->sendNow("entry");
    QCOMPARE(queue->queued(), (QStringList{"a", "b"}));
    QVERIFY2(!queue->requeueInFlight(), "the entry request is not a queued message");
    m_clock += 3001;
    // A closed queue still resends what is in flight: 3001 ms is past the limit, so the entry goes
    // out a second time and "a" keeps waiting.
    queue->pump();
    QCOMPARE(texts(sent), (QStringList{"1#a", "entry", "entry"}));

    queue->acknowledgeAny();
    // The slot is free now, but the queue is still closed, so nothing leaves until setOpen(true).
    queue->pump();
    QCOMPARE(sent.count(), 3);
    queue->setOpen(true);
    queue->pump();
    // Framed again as it leaves again, with a fresh number.
    QCOMPARE(texts(sent).last(), QString("2#a"));
    QCOMPARE(queue->lastSent(), QString("2#a"));
    queue->acknowledgeAny();
    QVERIFY(!queue->awaitingAcknowledgement());
    // lastSent() keeps its text after the acknowledgement, unlike the message in flight.
    QCOMPARE(queue->lastSent(), QString("2#a"));
    queue->pump();
    QCOMPARE(texts(sent).last(), QString("3#b"));
}

void TestSendQueue::stopForGood()
{
    m_queue->start();
    m_queue->restart();
    m_queue->enqueue("a", "trail", 1);
    m_queue->enqueue("b", "trail", 2);
    m_queue->pump();
    // Ends everything at once: the timers, the open state, the message in flight and the waiting
    // list. "b" is lost, and "c", offered afterwards, is not sent either.
    m_queue->stop();
    QVERIFY(!m_queue->running());
    QVERIFY(!m_queue->isOpen());
    QVERIFY(!m_queue->awaitingAcknowledgement());
    QVERIFY(m_queue->queued().isEmpty());
    m_clock += 100000;
    m_queue->resendCheck();
    m_queue->enqueue("c", "trail", 3);
    m_queue->pump();
    QCOMPARE(texts(*m_sent), QStringList{"a"});
}

void TestSendQueue::timersRun()
{
    // The now callback is left at its default, because here the 20 ms must pass in real time with
    // both timers running.
    SendQueue::Timing t;
    t.pumpMs = 5;
    t.resendCheckMs = 5;
    t.resendAfterMs = 20;
    SendQueue queue(rules(), t);
    QSignalSpy sent(&queue, &SendQueue::transmit);
    queue.start();
    queue.restart();
    queue.enqueue("a", "trail", 1);
    // Sent by the pump, then again by the resend check while unacknowledged.
    QTRY_VERIFY(sent.count() >= 3);
    const QStringList all = texts(sent);
    // How many sends have happened depends on timing, so only the set of texts is compared, not
    // the count.
    QCOMPARE(QSet<QString>(all.begin(), all.end()), QSet<QString>{"a"});
}

void TestSendQueue::numbersFromThreads()
{
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    // Sized before the threads start and not resized while they run. Each thread appends only to
    // its own list, so takeNumber() is the only thing they contend for.
    std::vector<QVector<qint64>> taken(kThreads);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(QThread::create([this, &taken, i] {
            for (int k = 0; k < kEach; ++k)
                taken[i].append(m_queue->takeNumber(k % 2 ? "trail" : "ack"));
        }));
        threads.back()->start();
    }
    // The lists may be read only after every thread has ended; a wait that times out fails the
    // test.
    for (auto &t : threads)
        QVERIFY(t->wait(30000));
    QSet<qint64> numbers;
    int zeros = 0;
    for (const auto &list : taken)
        for (qint64 n : list) {
            if (n == 0)
                ++zeros;
            else
                numbers.insert(n);
        }
    // Half of the 8000 calls use the unnumbered "ack" and must give 0, which leaves 4000 real
    // numbers.
    QCOMPARE(zeros, kThreads * kEach / 2);
    // The set drops duplicates, so a size of 4000 means no number was given twice. Together with a
    // largest value of 4000 it shows that the numbers run from 1 without a gap.
    QCOMPARE(numbers.size(), kThreads * kEach / 2);
    QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), qint64(kThreads * kEach / 2));
}

QTEST_GUILESS_MAIN(TestSendQueue)
#include "tst_sendqueue.moc"
