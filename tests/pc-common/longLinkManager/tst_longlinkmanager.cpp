/*
 * Exercises the LongLinkManager singleton in two ways: by direct calls to it and its callback
 * objects, and over a local connection to a ClassroomServerStub. Tasks enter through startTask,
 * stay registered until their end is reported and reach the server as packets; pushes and link
 * states come back through StnCallBack to the Observer. Manager, kit and callbacks are shared by
 * the whole process, so each test starts with the kit running and a new server, and cleanup takes
 * the observer out, stops the manager and empties the backup list for the next one.
 */
#include "ClassroomServerStub.h"
#include "ClientCallBack.h"
#include "CommTask.h"
#include "KitLog.h"
#include "LinkBuffer.h"
#include "LongLinkKit.h"
#include "LongLinkManager.h"
#include "PushObserver.h"
#include "StateObserver.h"
#include "StnCallBack.h"

#include <QMutex>
#include <QtTest>

using mars::stn::LongLinkKit;

namespace {

// Records both kinds of callback. The mutex lets them arrive on another thread while a test polls
// through the locked readers.
class Observer : public PushObserver, public StateObserver
{
public:
    void OnPush(uint64_t, uint32_t cmdId, uint32_t, const LinkBuffer &body, const LinkBuffer &) override
    {
        QMutexLocker l(&mutex);
        // Copies by length: the body need not end in a zero byte, and the record outlives the
        // buffer.
        pushes << QByteArray(body.ptr(), int(body.length()));
        cmds << cmdId;
    }
    void OnStatus(int status) override
    {
        QMutexLocker l(&mutex);
        statuses << status;
    }
    int pushCount() const
    {
        QMutexLocker l(&mutex);
        return pushes.size();
    }
    // Returns a copy, so the caller compares a snapshot that later callbacks cannot change.
    QList<int> statusList() const
    {
        QMutexLocker l(&mutex);
        return statuses;
    }
    mutable QMutex mutex;
    QList<QByteArray> pushes;
    QList<uint32_t> cmds;
    QList<int> statuses;
};

// The task is handed to startTask and not deleted by the tests; it leaves the registry when it
// ends.
CommTask *message(const QByteArray &body)
{
    auto *task = new CommTask;
    task->m_body = body.toStdString();
    return task;
}

LinkBuffer bytes(const char *text)
{
    // The closing zero byte is left out, so "queued" makes a body of 6 bytes.
    return LinkBuffer(text, strlen(text));
}

} // namespace

class TestLongLinkManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commTaskDefaults();
    void commTaskWritesItsBody_data();
    void commTaskWritesItsBody();
    void nullTaskStartsNothing();
    void registryForwardsUntilTheEnd();
    void backupListAnswersEveryHost();
    void pushesReachTheirObserverOnly();
    void removedObserversAreNotCalled();
    void callbackAnswers();
    void clientCallbackAnswers();
    void trafficGoesToTheKitLog();
    void messageTaskReachesTheServer();
    void messagesWhileDownGoOutOnConnect();

private:
    Observer m_observer;
    ClassroomServerStub *m_server = nullptr;
};

void TestLongLinkManager::initTestCase()
{
    LongLinkKit::Timings t;
    t.firstPauseMs = 30;
    t.maxPauseMs = 200;
    t.taskWaitMs = 5000;
    // Set before the manager is first fetched. Pauses of 30 to 200 ms keep reconnecting well
    // within the default wait of QTRY_COMPARE.
    LongLinkKit::setTimings(t);
    LongLinkManager::getInstance();
    QVERIFY(LongLinkKit::isCreated());
}

void TestLongLinkManager::init()
{
    LongLinkKit::onCreate(); // a test before may have stopped it
    m_server = new ClassroomServerStub;
    QVERIFY(m_server->start());
    m_observer.pushes.clear();
    m_observer.statuses.clear();
}

void TestLongLinkManager::cleanup()
{
    LongLinkManager *m = LongLinkManager::getInstance();
    // The observer goes first, so that nothing the stop reports is recorded.
    m->removePushObserver(CommTask::kMessageCmdId, &m_observer);
    m->removeStateObserver(LongLinkManager::kStateObserverKey, &m_observer);
    m->stop();
    // Stopping must also empty the registry, including tasks that were never sent.
    QCOMPARE(m->taskCount(), size_t(0));
    delete m_server;
    m_server = nullptr;
    // backupListAnswersEveryHost begins by expecting no addresses, so the list must not outlive a
    // test.
    m->setBackupIpList({});
}

void TestLongLinkManager::commTaskDefaults()
{
    CommTask a;
    CommTask b;
    // Ids are handed out one after the other at construction, so nothing may create a task between
    // these two.
    QCOMPARE(b.m_taskId, a.m_taskId + 1);
    QCOMPARE(a.m_channel, 2);
    QCOMPARE(a.m_cmdId, 1001u);
    QCOMPARE(QByteArray(a.m_cgi.c_str()), QByteArray("flow/windows"));
    QVERIFY(a.m_host.empty());
    QVERIFY(a.m_body.empty());
}

void TestLongLinkManager::commTaskWritesItsBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("text") << QByteArray("{\"cmd\":\"hb\"}");
    QTest::newRow("empty: a packet without body") << QByteArray();
}

void TestLongLinkManager::commTaskWritesItsBody()
{
    QFETCH(QByteArray, body);
    CommTask task;
    task.m_body = body.toStdString();
    LinkBuffer out;
    LinkBuffer extension;
    int error = 0;
    // Must succeed for an empty body too: that is a valid packet, not an error.
    QVERIFY(task.Req2Buf(task.m_taskId, &task, out, extension, error, 2));
    QCOMPARE(QByteArray(out.ptr(), int(out.length())), body);
    QCOMPARE(task.Buf2Resp(task.m_taskId, &task, bytes("ignored"), extension, error, 2), 0);
}

void TestLongLinkManager::nullTaskStartsNothing()
{
    // 0 is the answer for no task, which is why the other tests can check for a non-zero id.
    QCOMPARE(LongLinkManager::getInstance()->startTask(nullptr), 0u);
    QCOMPARE(LongLinkManager::getInstance()->taskCount(), size_t(0));
}

void TestLongLinkManager::registryForwardsUntilTheEnd()
{
    LongLinkManager *m = LongLinkManager::getInstance();
    // No address: the task waits in the kit, so the registry can be probed.
    m->setLongLinkAddress("", 0, "");
    const uint32_t id = m->startTask(message("queued"));
    QVERIFY(id != 0);
    QCOMPARE(m->taskCount(), size_t(1));

    LinkBuffer out;
    LinkBuffer extension;
    int error = 0;
    // The user pointer is null, so the manager has to find the task by its id alone.
    QVERIFY(m->Req2Buf(id, nullptr, out, extension, error, 2));
    QCOMPARE(QByteArray(out.ptr(), int(out.length())), QByteArray("queued"));
    QCOMPARE(m->Buf2Resp(id, nullptr, bytes("x"), extension, error, 2), 0);

    QCOMPARE(m->OnTaskEnd(id, nullptr, 0, 0), 0);
    QCOMPARE(m->taskCount(), size_t(0));
    LinkBuffer again;
    // After the end the id is unknown: no request body, and -1 for a response, where a registered
    // task gave 0.
    QVERIFY(!m->Req2Buf(id, nullptr, again, extension, error, 2));
    QCOMPARE(m->Buf2Resp(id, nullptr, bytes("x"), extension, error, 2), -1);
    // The kit's own end report for the same id comes later and finds nothing.
    QCOMPARE(m->OnTaskEnd(id, nullptr, 1, -1), 0);
}

void TestLongLinkManager::backupListAnswersEveryHost()
{
    LongLinkManager *m = LongLinkManager::getInstance();
    QVERIFY(StnCallBack::instance()->onNewDns("anything").empty());
    // Not in sorted order, so the comparison shows that the given order is kept.
    m->setBackupIpList({"10.0.0.2", "10.0.0.1", "10.0.0.3"});
    const std::vector<std::string> expected{"10.0.0.2", "10.0.0.1", "10.0.0.3"};
    QVERIFY(StnCallBack::instance()->onNewDns("anything") == expected);
    QVERIFY(StnCallBack::instance()->onNewDns("") == expected);
    // A new list replaces the old one; nothing is appended.
    m->setBackupIpList({"10.0.0.9"});
    QVERIFY(StnCallBack::instance()->onNewDns("x") == std::vector<std::string>{"10.0.0.9"});
}

void TestLongLinkManager::pushesReachTheirObserverOnly()
{
    LongLinkManager *m = LongLinkManager::getInstance();
    m->setPushObserver(CommTask::kMessageCmdId, &m_observer);
    m->setStateObserver(LongLinkManager::kStateObserverKey, &m_observer);
    StnCallBack::instance()->OnPush(0, 1001, 0, bytes("mine"), LinkBuffer());
    StnCallBack::instance()->OnPush(0, 1002, 0, bytes("not mine"), LinkBuffer());
    QCOMPARE(m_observer.pushes, QList<QByteArray>{"mine"});
    StnCallBack::instance()->onLongLinkStatus(2);
    // No observer is set under key 2002, so status 3 goes nowhere and only the 2 is recorded.
    m->notifyLinkStatus(2002, 3);
    QCOMPARE(m_observer.statuses, QList<int>{2});
}

void TestLongLinkManager::removedObserversAreNotCalled()
{
    LongLinkManager *m = LongLinkManager::getInstance();
    // A local object: it must be removed before the test returns, since cleanup only takes out
    // m_observer and the manager would keep a dangling pointer.
    Observer newer;
    m->setPushObserver(1001, &m_observer);
    m->setPushObserver(1001, &newer); // replaces
    m->removePushObserver(1001, &m_observer); // a stale removal leaves the newer one
    StnCallBack::instance()->OnPush(0, 1001, 0, bytes("a"), LinkBuffer());
    QCOMPARE(newer.pushCount(), 1);
    QCOMPARE(m_observer.pushCount(), 0);

    m->removePushObserver(1001, &newer);
    // A null observer is accepted, and the status call below must cope with it.
    m->setStateObserver(2001, nullptr);
    StnCallBack::instance()->OnPush(0, 1001, 0, bytes("b"), LinkBuffer());
    StnCallBack::instance()->onLongLinkStatus(2);
    QCOMPARE(newer.pushCount(), 1);
}

void TestLongLinkManager::callbackAnswers()
{
    StnCallBack *cb = StnCallBack::instance();
    QVERIFY(cb->isAuthed());
    LinkBuffer identify;
    LinkBuffer hash;
    // Starts at -1 so that the 2 checked below is seen to come from the call.
    int32_t cmd = -1;
    QCOMPARE(cb->getLonglinkIdentifyCheckBuffer(identify, hash, cmd), 2);
    QCOMPARE(cmd, 2);
    QCOMPARE(identify.length(), size_t(0));
    QVERIFY(!cb->onLonglinkIdentifyResponse(bytes("r"), hash));
    // An id that no task has is still answered with 0, as in the registry test.
    QCOMPARE(cb->onTaskEnd(123456, nullptr, 0, 0), 0);
}

void TestLongLinkManager::clientCallbackAnswers()
{
    ClientCallBack *cb = ClientCallBack::instance();
    mars::app::ProxyInfo proxy;
    QVERIFY(!cb->GetProxyInfo("host", proxy));
    QVERIFY(cb->GetAppFilePath().empty());
    const mars::app::AccountInfo account = cb->GetAccountInfo();
    QCOMPARE(account.accountId, int64_t(0));
    QVERIFY(account.userName.empty());
    QVERIFY(!account.loggedOn);
    QCOMPARE(cb->GetClientVersion(), 0u);
    const mars::app::DeviceInfo device = cb->getDeviceInfo();
    QCOMPARE(QByteArray(device.deviceName.c_str()), QByteArray("Windows"));
    // One byte of value 1, not the digit "1".
    QCOMPARE(QByteArray::fromStdString(device.deviceType), QByteArray(1, '\x01'));
}

void TestLongLinkManager::trafficGoesToTheKitLog()
{
    QStringList lines;
    KitLog::setSink([&lines](KitLog::Level level, const std::string &function, const std::string &text) {
        if (level == KitLog::Debug)
            lines << QString::fromStdString(function + " " + text);
    });
    StnCallBack::instance()->TrafficData(120, 45);
    // The sink writes to a local list, so it is taken out before the comparison, which returns
    // early when it fails.
    KitLog::setSink(KitLog::Sink());
    QCOMPARE(lines, QStringList{"mars::stn::StnCallBack::TrafficData send:120, recv:45"});
}

void TestLongLinkManager::messageTaskReachesTheServer()
{
    LongLinkManager *m = LongLinkManager::getInstance();
    m->setStateObserver(LongLinkManager::kStateObserverKey, &m_observer);
    m->setLongLinkAddress("127.0.0.1", m_server->port(), "");
    m->makeSureConnected();
    // The exact list is compared, so a repeated or extra status would fail the test as well.
    QTRY_COMPARE(m_observer.statusList(), (QList<int>{1, 2}));

    const uint32_t id = m->startTask(message("{\"cmd\":\"enterRoom\"}"));
    QTRY_COMPARE(m_server->packets(1001).size(), 1);
    const ClassroomServerStub::Packet p = m_server->packets(1001).first();
    // The task id travels as the packet's sequence number, which ties a packet to its task.
    QCOMPARE(p.sequence, id);
    QCOMPARE(p.headerLength, 20u);
    // The same 0 that ClientCallBack gives as the client version.
    QCOMPARE(p.clientVersion, 0u);
    QCOMPARE(p.body, QByteArray("{\"cmd\":\"enterRoom\"}"));
    // Sent is ended: the registry lets go of the task.
    QTRY_COMPARE(m->taskCount(), size_t(0));
}

void TestLongLinkManager::messagesWhileDownGoOutOnConnect()
{
    LongLinkManager *m = LongLinkManager::getInstance();
    m->setPushObserver(CommTask::kMessageCmdId, &m_observer);
    QVERIFY(m_server->setRefuseConnections(true));
    m->setLongLinkAddress("127.0.0.1", m_server->port(), "");
    m->makeSureConnected();
    const uint32_t first = m->startTask(message("1"));
    const uint32_t second = m->startTask(message("2"));
    // With the server refusing, both tasks stay registered instead of failing at once.
    QCOMPARE(m->taskCount(), size_t(2));
    // No further call to connect follows: the kit tries again by itself after its short pauses.
    QVERIFY(m_server->setRefuseConnections(false));
    QTRY_COMPARE(m_server->packets(1001).size(), 2);
    // The waiting tasks go out in the order they were started.
    QCOMPARE(m_server->packets(1001)[0].sequence, first);
    QCOMPARE(m_server->packets(1001)[1].sequence, second);
    QTRY_COMPARE(m->taskCount(), size_t(0));
    // The link made by the retry also carries data the other way, to the observer set before it
    // was up.
    QVERIFY(m_server->push("pushed"));
    QTRY_COMPARE(m_observer.pushCount(), 1);
}

QTEST_GUILESS_MAIN(TestLongLinkManager)
#include "tst_longlinkmanager.moc"
