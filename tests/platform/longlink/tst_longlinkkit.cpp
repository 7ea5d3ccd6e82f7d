/*
 * Runs LongLinkKit against a local ClassroomServerStub and checks both ends: the packets the stub
 * received and the callbacks the Recorder logged. The kit works on its own thread, so the tests
 * wait with the QTRY macros for a result instead of expecting it at once. The Recorder is log and
 * script in one: its fields also decide what the kit is told, and its mutex guards them while the
 * kit runs. In the status lists, 1 is an attempt begun, 2 connected, 3 a lost link and 4 a failed
 * attempt.
 */
#include "ClassroomServerStub.h"
#include "KitStnCallback.h"
#include "KitTask.h"
#include "LinkBuffer.h"
#include "LongLinkKit.h"
#include "LongLinkPacker.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QtTest>

using mars::stn::KitTask;
using mars::stn::LongLinkKit;

namespace {

// Records what the kit calls, from whichever thread it calls.
class Recorder : public mars::stn::Callback
{
public:
    struct End
    {
        uint32_t taskId;
        int errorType;
    };
    struct Push
    {
        uint32_t cmdId;
        uint32_t seq;
        QByteArray body;
    };

    // Callbacks write on the kit's thread while the test reads on its own. It is mutable so that
    // the const getters can lock it, and it isn't recursive, so a test holding it must not call
    // those getters.
    mutable QMutex mutex;
    QElapsedTimer clock;
    QList<int> statuses;
    // Filled together with statuses under one lock, so the same index in both lists belongs to the
    // same report.
    QList<qint64> statusTimes;
    QList<End> ends;
    QList<Push> pushes;
    QList<uint32_t> bytesAsked;
    QStringList dnsHosts;
    // Holds the pointers only to tell threads apart; they are not dereferenced.
    QSet<QThread *> threads;
    qint64 trafficSent = 0;
    qint64 trafficReceived = 0;
    int identifyAnswers = 0;

    // Script.
    std::vector<std::string> backups;
    // A test may set the script fields freely before it connects. To change one later it takes the
    // mutex, because the kit's thread may be reading it.
    bool authed = true;
    bool giveBytes = true;
    QByteArray taskBody = "hello";
    int identifyMode = LongLinkKit::IdentifyCheckNever;
    QByteArray identifyBuffer;
    int32_t identifyCmd = 0;
    bool acceptIdentify = true;

    Recorder() { clock.start(); }

    // The caller must already hold the mutex; locking it again here would deadlock.
    void seen()
    {
        threads.insert(QThread::currentThread());
    }

    bool isAuthed() override
    {
        QMutexLocker l(&mutex);
        seen();
        return authed;
    }
    void TrafficData(ssize_t send, ssize_t recv) override
    {
        QMutexLocker l(&mutex);
        seen();
        trafficSent += send;
        trafficReceived += recv;
    }
    std::vector<std::string> onNewDns(const std::string &host) override
    {
        QMutexLocker l(&mutex);
        seen();
        dnsHosts << QString::fromStdString(host);
        return backups;
    }
    void OnPush(uint64_t, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body, const LinkBuffer &) override
    {
        QMutexLocker l(&mutex);
        seen();
        // Copies the bytes, so the record doesn't depend on the kit's buffer after the call.
        pushes.append(Push{cmdId, taskId, QByteArray(body.ptr(), int(body.length()))});
    }
    bool req2Buf(uint32_t taskId, void *, LinkBuffer &out, LinkBuffer &, int &errorCode, int) override
    {
        QMutexLocker l(&mutex);
        seen();
        // Notes the request before the script decides, so a refused one is logged too. An empty
        // list therefore means the kit never asked for bytes.
        bytesAsked << taskId;
        if (!giveBytes) {
            errorCode = 7;
            return false;
        }
        out.write(taskBody.constData(), size_t(taskBody.size()));
        return true;
    }
    int buf2Resp(uint32_t, void *, const LinkBuffer &, const LinkBuffer &, int &, int) override
    {
        return 0;
    }
    int onTaskEnd(uint32_t taskId, void *, int errorType, int) override
    {
        QMutexLocker l(&mutex);
        seen();
        ends.append(End{taskId, errorType});
        return 0;
    }
    void reportConnectStatus(int, int) override {}
    void reportLongLinkError(int, int, const std::string &, uint16_t) override {}
    void reportShortLinkError(int, int, const std::string &, const std::string &, uint16_t) override {}
    void reportLongLinkAddress(const std::string &, uint16_t) override {}
    void onLongLinkStatus(int status) override
    {
        QMutexLocker l(&mutex);
        seen();
        statuses << status;
        statusTimes << clock.elapsed();
    }
    int getLonglinkIdentifyCheckBuffer(LinkBuffer &identify, LinkBuffer &, int32_t &cmdId) override
    {
        QMutexLocker l(&mutex);
        identify.write(identifyBuffer.constData(), size_t(identifyBuffer.size()));
        cmdId = identifyCmd;
        return identifyMode;
    }
    bool onLonglinkIdentifyResponse(const LinkBuffer &, const LinkBuffer &) override
    {
        QMutexLocker l(&mutex);
        ++identifyAnswers;
        return acceptIdentify;
    }
    void requestSync() override {}

    // Returns a copy taken under the lock, so a test can compare or walk the list while the kit
    // goes on adding to it.
    QList<int> statusList() const
    {
        QMutexLocker l(&mutex);
        return statuses;
    }
    int statusCount(int status) const
    {
        return statusList().count(status);
    }
    QList<End> endList() const
    {
        QMutexLocker l(&mutex);
        return ends;
    }
    int endCount() const
    {
        return endList().size();
    }
    int pushCount() const
    {
        QMutexLocker l(&mutex);
        return pushes.size();
    }
};

} // namespace

// The kit is reached through static functions, so its state belongs to the process and not to a
// test object. Creating and destroying it around each test keeps one test's link and tasks out of
// the next.
class TestLongLinkKit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void triesAddressThenBackupsWithGrowingPause();
    void reconnectsAfterLoss();
    void dropsSilentLinkButNotAnsweredOne();
    void malformedPacketRebuildsLink_data();
    void malformedPacketRebuildsLink();
    void routesPushesAndNoopAnswers();
    void taskEndsOnceWritten();
    void taskStartedWhileDownWaitsForLink();
    void taskStartedWhileDownFailsAfterWait();
    void taskWithoutBytesFails();
    void unauthedLinkHoldsTasks();
    void identifyStepGatesTheLink_data();
    void identifyStepGatesTheLink();
    void destroyEndsOpenTasks();
    void callbacksComeOnTheKitThreadOnly();

private:
    void connectTo(quint16 port);
    KitTask longLinkTask(bool sendOnly = true);

    Recorder *m_recorder = nullptr;
    ClassroomServerStub *m_server = nullptr;
};

void TestLongLinkKit::init()
{
    m_recorder = new Recorder;
    m_server = new ClassroomServerStub;
    QVERIFY(m_server->start());
    // Short pauses keep the retries quick, and the limits of 3000 ms stay below the five seconds a
    // QTRY macro waits by default. Tests that need other values change a copy and set it before
    // they connect.
    LongLinkKit::Timings t;
    t.connectTimeoutMs = 2000;
    t.firstPauseMs = 40;
    t.maxPauseMs = 400;
    t.silenceLimitMs = 3000;
    t.taskWaitMs = 3000;
    t.noopIntervalMs = 1000;
    LongLinkKit::setTimings(t);
    LongLinkKit::setCallback(m_recorder);
    LongLinkKit::setPackerHooks(LongLinkPacker::instance());
    // Clears the address the previous test left, so the new kit has nowhere to connect until the
    // test names a port.
    LongLinkKit::setLongLinkAddress("", {}, "");
    LongLinkKit::onCreate();
    QVERIFY(LongLinkKit::isCreated());
}

void TestLongLinkKit::cleanup()
{
    // The kit has to stop before the recorder and the server go, since its thread calls the one
    // and talks to the other. A test may have destroyed the kit already, so onDestroy must accept
    // a second call.
    LongLinkKit::onDestroy();
    delete m_server;
    m_server = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
}

void TestLongLinkKit::connectTo(quint16 port)
{
    LongLinkKit::setLongLinkAddress("127.0.0.1", {port}, "");
    LongLinkKit::makesureLongLinkConnected();
}

// Leaves taskId as KitTask sets it; tests keep the task to match that id against the end report
// and the packet's sequence. With sendOnly the task ends once it is written, without waiting for
// an answer.
KitTask TestLongLinkKit::longLinkTask(bool sendOnly)
{
    KitTask task;
    task.cmdId = 1001;
    task.channelSelect = KitTask::LongLink;
    task.sendOnly = sendOnly;
    return task;
}

void TestLongLinkKit::triesAddressThenBackupsWithGrowingPause()
{
    ClassroomServerStub refusing;
    QVERIFY(refusing.start());
    QVERIFY(refusing.setRefuseConnections(true));
    ClassroomServerStub alsoRefusing;
    QVERIFY(alsoRefusing.start());
    QVERIFY(alsoRefusing.setRefuseConnections(true));
    // Set before the address, so the list is ready when the kit asks for it. The first backup
    // refuses as well, which forces a second pause before the third attempt reaches m_server.
    m_recorder->backups = {"127.0.0.1:" + std::to_string(alsoRefusing.port()),
                           "127.0.0.1:" + std::to_string(m_server->port())};

    LongLinkKit::setLongLinkAddress("127.0.0.1", {refusing.port()}, "");
    LongLinkKit::makesureLongLinkConnected();

    QTRY_COMPARE(m_server->connectionCount(), 1);
    // Two refused attempts give 1, 4 each and the third gives 1, 2. No 3 may appear, because a
    // link that never came up can't be lost.
    QTRY_COMPARE(m_recorder->statusList(), (QList<int>{1, 4, 1, 4, 1, 2}));
    QCOMPARE(LongLinkKit::longLinkStatus(), int(LongLinkKit::StatusConnected));
    {
        QMutexLocker l(&m_recorder->mutex);
        QCOMPARE(m_recorder->dnsHosts.first(), QStringLiteral("127.0.0.1"));
        // Attempts start at times 2, 4 (after the first failure at 1, 3).
        const qint64 firstPause = m_recorder->statusTimes[2] - m_recorder->statusTimes[1];
        const qint64 secondPause = m_recorder->statusTimes[4] - m_recorder->statusTimes[3];
        // The pauses should be 40 ms and then twice that, 80 ms. The bounds lie ten percent lower,
        // at 36 and 72, because timers may fire slightly early.
        QVERIFY2(firstPause >= 36, qPrintable(QString::number(firstPause)));
        QVERIFY2(secondPause >= 72, qPrintable(QString::number(secondPause)));
    }
    QCOMPARE(m_recorder->statusCount(LongLinkKit::StatusDisconnected), 0);
}

void TestLongLinkKit::reconnectsAfterLoss()
{
    connectTo(m_server->port());
    QTRY_COMPARE(m_server->connectionCount(), 1);
    QTRY_COMPARE(m_recorder->statusList(), (QList<int>{1, 2}));
    m_server->dropConnections();
    // The test doesn't ask for a connection again: after the loss the kit has to start the new
    // attempt by itself.
    QTRY_COMPARE(m_recorder->statusList(), (QList<int>{1, 2, 3, 1, 2}));
    QTRY_COMPARE(m_server->connectionCount(), 1);
    // connectionCount is back at 1 with the new link, so only the total of accepted connections
    // shows that there were two.
    QCOMPARE(m_server->acceptedCount(), 2);
}

void TestLongLinkKit::dropsSilentLinkButNotAnsweredOne()
{
    LongLinkKit::Timings t = LongLinkKit::timings();
    // Four noops fit into one silence limit. Ten of them take about a second, more than twice the
    // 400 ms after which a silent link is dropped.
    t.silenceLimitMs = 400;
    t.noopIntervalMs = 100;
    LongLinkKit::setTimings(t);
    connectTo(m_server->port());
    QTRY_COMPARE(m_recorder->statusList(), (QList<int>{1, 2}));
    // Answered noops keep inbound bytes flowing well past the silence limit.
    QTRY_VERIFY(m_server->packets(ClassroomServerStub::kNoopCmd).size() >= 10);
    QCOMPARE(m_recorder->statusCount(LongLinkKit::StatusDisconnected), 0);

    m_server->setAnswerNoops(false);
    QTRY_COMPARE(m_recorder->statusCount(LongLinkKit::StatusDisconnected), 1);
    QTRY_COMPARE(m_server->acceptedCount(), 2);
    // The lost link's traffic: 69-byte noops out, 20-byte answers in.
    QMutexLocker l(&m_recorder->mutex);
    QVERIFY(m_recorder->trafficSent >= 10 * 69);
    // No task runs here, so noops are all the kit sends, and the total has to be a whole number of
    // them: ten make 690 bytes. The same holds for the answers coming in.
    QCOMPARE(m_recorder->trafficSent % 69, 0);
    QVERIFY(m_recorder->trafficReceived >= 10 * 20);
    QCOMPARE(m_recorder->trafficReceived % 20, 0);
}

void TestLongLinkKit::malformedPacketRebuildsLink_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("client version 1") << int(ClassroomServerStub::Malformed::BadVersion);
    QTest::newRow("over 1 MiB") << int(ClassroomServerStub::Malformed::TooLong);
    QTest::newRow("header length 24") << int(ClassroomServerStub::Malformed::BadHeaderLength);
}

void TestLongLinkKit::malformedPacketRebuildsLink()
{
    QFETCH(int, kind);
    connectTo(m_server->port());
    QTRY_COMPARE(m_server->connectionCount(), 1);
    // Waits until the kit itself reports the link. The server may count the connection earlier,
    // and the expected list needs the 2 before the 3.
    QTRY_COMPARE(m_recorder->statusCount(LongLinkKit::StatusConnected), 1);
    QVERIFY(m_server->sendMalformed(ClassroomServerStub::Malformed(kind)));
    QTRY_COMPARE(m_recorder->statusList(), (QList<int>{1, 2, 3, 1, 2}));
    QTRY_COMPARE(m_server->acceptedCount(), 2);
    // The bad packet must cost the link without being handed on as a push.
    QCOMPARE(m_recorder->pushCount(), 0);
    // The new link works.
    QVERIFY(m_server->push("after"));
    QTRY_COMPARE(m_recorder->pushCount(), 1);
}

void TestLongLinkKit::routesPushesAndNoopAnswers()
{
    connectTo(m_server->port());
    QTRY_COMPARE(m_server->connectionCount(), 1);
    QTRY_COMPARE(m_recorder->statusCount(LongLinkKit::StatusConnected), 1);
    // A noop answer (any sequence), an answer to no task, then two pushes in one write.
    QByteArray bytes = ClassroomServerStub::encode(6, 0, "noop")
                       + ClassroomServerStub::encode(1001, 77, "answer to nothing")
                       + ClassroomServerStub::encode(1001, 0, "first")
                       + ClassroomServerStub::encode(1002, 0, "second");
    // All four packets go out in one write, so the kit has to split the stream by itself. Sequence
    // 0 marks a push, while 77 belongs to no open task and is dropped. Had either of the first two
    // packets been passed on, it would stand ahead of "first" in the list.
    QVERIFY(m_server->sendRaw(bytes));
    QTRY_COMPARE(m_recorder->pushCount(), 2);
    QMutexLocker l(&m_recorder->mutex);
    QCOMPARE(m_recorder->pushes[0].cmdId, 1001u);
    QCOMPARE(m_recorder->pushes[0].body, QByteArray("first"));
    QCOMPARE(m_recorder->pushes[1].cmdId, 1002u);
    QCOMPARE(m_recorder->pushes[1].seq, 0u);
}

void TestLongLinkKit::taskEndsOnceWritten()
{
    connectTo(m_server->port());
    QTRY_COMPARE(m_recorder->statusCount(LongLinkKit::StatusConnected), 1);
    const KitTask task = longLinkTask();
    LongLinkKit::startTask(task);
    QTRY_COMPARE(m_recorder->endCount(), 1);
    QCOMPARE(m_recorder->endList().first().taskId, task.taskId);
    QCOMPARE(m_recorder->endList().first().errorType, int(KitTask::ErrorOk));
    // The end report comes when the bytes are written, which can be before the server has read
    // them, so this needs a wait of its own.
    QTRY_COMPARE(m_server->packets(1001).size(), 1);
    const ClassroomServerStub::Packet p = m_server->packets(1001).first();
    QCOMPARE(p.sequence, task.taskId);
    QCOMPARE(p.body, QByteArray("hello"));
}

void TestLongLinkKit::taskStartedWhileDownWaitsForLink()
{
    QVERIFY(m_server->setRefuseConnections(true));
    connectTo(m_server->port());
    // Waits for a failed attempt first, so the task surely starts while there is no link.
    QTRY_VERIFY(m_recorder->statusCount(LongLinkKit::StatusConnectFailed) >= 1);
    const KitTask task = longLinkTask();
    LongLinkKit::startTask(task);
    // The next retry comes after 400 ms at most, well within the 3000 ms the task may wait.
    QVERIFY(m_server->setRefuseConnections(false));
    QTRY_COMPARE(m_server->packets(1001).size(), 1);
    QCOMPARE(m_server->packets(1001).first().sequence, task.taskId);
    QTRY_COMPARE(m_recorder->endCount(), 1);
    QCOMPARE(m_recorder->endList().first().errorType, int(KitTask::ErrorOk));
}

void TestLongLinkKit::taskStartedWhileDownFailsAfterWait()
{
    LongLinkKit::Timings t = LongLinkKit::timings();
    t.taskWaitMs = 200;
    LongLinkKit::setTimings(t);
    QVERIFY(m_server->setRefuseConnections(true));
    connectTo(m_server->port());
    QElapsedTimer clock;
    // Started before the task, so the measured time covers its whole wait. The check accepts 150
    // ms for a wait of 200 to leave room for timer slack.
    clock.start();
    const KitTask task = longLinkTask();
    LongLinkKit::startTask(task);
    QTRY_COMPARE(m_recorder->endCount(), 1);
    QVERIFY(clock.elapsed() >= 150);
    QCOMPARE(m_recorder->endList().first().taskId, task.taskId);
    QCOMPARE(m_recorder->endList().first().errorType, int(KitTask::ErrorTimeout));
    QMutexLocker l(&m_recorder->mutex);
    // The kit asks for a task's bytes only when it can send them, so a task that timed out without
    // a link was never asked about.
    QVERIFY(m_recorder->bytesAsked.isEmpty());
}

void TestLongLinkKit::taskWithoutBytesFails()
{
    m_recorder->giveBytes = false;
    connectTo(m_server->port());
    QTRY_COMPARE(m_recorder->statusCount(LongLinkKit::StatusConnected), 1);
    LongLinkKit::startTask(longLinkTask());
    QTRY_COMPARE(m_recorder->endCount(), 1);
    // A refusal from req2Buf ends the task with a local error instead of leaving it to run into
    // its timeout.
    QCOMPARE(m_recorder->endList().first().errorType, int(KitTask::ErrorLocal));
    {
        QMutexLocker l(&m_recorder->mutex);
        m_recorder->giveBytes = true;
    }
    // Only the task that had bytes reaches the server.
    const KitTask second = longLinkTask();
    LongLinkKit::startTask(second);
    QTRY_COMPARE(m_recorder->endCount(), 2);
    QTRY_COMPARE(m_server->packets(1001).size(), 1);
    // The sequence is the task's id, so the single packet can only come from the second task.
    QCOMPARE(m_server->packets(1001).first().sequence, second.taskId);
}

void TestLongLinkKit::unauthedLinkHoldsTasks()
{
    m_recorder->authed = false;
    LongLinkKit::Timings t = LongLinkKit::timings();
    t.noopIntervalMs = 50;
    LongLinkKit::setTimings(t);
    connectTo(m_server->port());
    QTRY_COMPARE(m_recorder->statusCount(LongLinkKit::StatusConnected), 1);
    LongLinkKit::startTask(longLinkTask());
    // Two noops prove that the link is up and that the kit has had time to send. Without this
    // wait, finding no task packet would prove nothing.
    QTRY_VERIFY(m_server->packets(ClassroomServerStub::kNoopCmd).size() >= 2);
    QCOMPARE(m_server->packets(1001).size(), 0);
    {
        QMutexLocker l(&m_recorder->mutex);
        // Nothing tells the kit about the change. It has to ask isAuthed again by itself, and do
        // so before the task's 3000 ms run out.
        m_recorder->authed = true;
    }
    QTRY_COMPARE(m_server->packets(1001).size(), 1);
}

void TestLongLinkKit::identifyStepGatesTheLink_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("refused") << false;
}

void TestLongLinkKit::identifyStepGatesTheLink()
{
    QFETCH(bool, accept);
    m_recorder->identifyMode = LongLinkKit::IdentifyCheckNow;
    m_recorder->identifyBuffer = "who";
    m_recorder->identifyCmd = 9;
    m_recorder->acceptIdentify = accept;
    connectTo(m_server->port());
    QTRY_COMPARE(m_server->packets(9).size(), 1);
    // The identify packet is already at the server, yet the link still counts as connecting: 2 may
    // come only after the answer is accepted.
    QCOMPARE(m_recorder->statusList(), QList<int>{1});
    const quint32 seq = m_server->packets(9).first().sequence;
    // The reply carries this number back so that the kit can match it to its request. It can't be
    // zero, since that marks a push.
    QVERIFY(seq != 0);
    QVERIFY(m_server->push("reply", 9, seq));
    if (accept) {
        QTRY_COMPARE(m_recorder->statusList(), (QList<int>{1, 2}));
    } else {
        // After a refusal the kit tries again and the list grows, perhaps to 1, 4, 1, so only the
        // first two entries are compared.
        QTRY_VERIFY(m_recorder->statusList().mid(0, 2) == (QList<int>{1, 4}));
        QCOMPARE(m_recorder->statusCount(LongLinkKit::StatusConnected), 0);
    }
    QMutexLocker l(&m_recorder->mutex);
    QVERIFY(m_recorder->identifyAnswers >= 1);
}

void TestLongLinkKit::destroyEndsOpenTasks()
{
    // With no link and a wait of 3000 ms, both tasks are still open when the kit is destroyed.
    QVERIFY(m_server->setRefuseConnections(true));
    connectTo(m_server->port());
    LongLinkKit::startTask(longLinkTask());
    LongLinkKit::startTask(longLinkTask());
    LongLinkKit::onDestroy();
    // Compared without waiting: the end reports must have been made by the time onDestroy returns,
    // because cleanup deletes the recorder soon after.
    QCOMPARE(m_recorder->endCount(), 2);
    for (const Recorder::End &e : m_recorder->endList())
        QCOMPARE(e.errorType, int(KitTask::ErrorCanceled));
    QVERIFY(!LongLinkKit::isCreated());
    // Without a kit a task still gets its end report.
    LongLinkKit::startTask(longLinkTask());
    // No kit thread is left to report later, so the end has to be reported before startTask
    // returns.
    QCOMPARE(m_recorder->endCount(), 3);
}

void TestLongLinkKit::callbacksComeOnTheKitThreadOnly()
{
    connectTo(m_server->port());
    QTRY_COMPARE(m_recorder->statusCount(LongLinkKit::StatusConnected), 1);
    // A task and a push together bring several kinds of callback into the set: status,
    // authentication, request bytes, task end and push.
    LongLinkKit::startTask(longLinkTask());
    QVERIFY(m_server->push("p"));
    QTRY_COMPARE(m_recorder->pushCount(), 1);
    QTRY_COMPARE(m_recorder->endCount(), 1);
    QMutexLocker l(&m_recorder->mutex);
    QCOMPARE(m_recorder->threads.size(), 1);
    // One thread alone could still be the test's own, so this rules that out as well.
    QVERIFY(!m_recorder->threads.contains(QThread::currentThread()));
}

// Gives the tests a QCoreApplication, whose event loop the QTRY waits keep running, without
// needing a display.
QTEST_GUILESS_MAIN(TestLongLinkKit)
#include "tst_longlinkkit.moc"
