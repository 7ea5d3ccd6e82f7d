// The one-to-one session on a fake link: room entry, history chain, send
// queue, acknowledgements, re-entry and server failover.
#include "FakeTransport.h"
#include "CountingEngine.h"
#include "onetoone-sitin/link/SocketHandler.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "TextFrame.h"

#include <QSignalSpy>
#include <QtTest>

using namespace onetoone_sitin;

namespace {
// The engine's own user id. An enterRoom that carries it is the answer to the engine's own entry;
// with another id it reports someone else.
const QString kSelf = QStringLiteral("900101");

// Builds an inbound frame: frame(4, "null", X) gives 4#{null:1700000000000}#X. The JSON is filled
// in last, because a chained arg() would also replace a %1 inside text inserted earlier.
QString frame(int number, const QString &sender, const QString &json, qint64 time = 1700000000000)
{
    return QStringLiteral("%1#{%2:%3}#%4").arg(number).arg(sender).arg(time).arg(json);
}
// Without content the member is left out: server("response") gives
// {"domain":"server","command":"response"}. The two-argument arg() fills both places in one pass,
// so percent signs in the content stay as they are.
QString server(const QString &command, const QString &content = QString())
{
    return QStringLiteral(R"({"domain":"server","command":"%1"%2})")
        .arg(command, content.isEmpty() ? QString() : QStringLiteral(",\"content\":") + content);
}

using Engine = CountingEngine;
// A program with its own entry text, as the student classroom has.
class OwnEntry : public SocketHandler
{
public:
    using SocketHandler::SocketHandler;
    // Goes up with each call of the enterRoomSent() hook.
    int sentEntries = 0;

protected:
    QString buildEnterRoomMsg() const override { return QStringLiteral(R"(1#SYSTEM{"command":"enterRoom","own":"1"})"); }
    void enterRoomSent() override { ++sentEntries; }
};
} // namespace

// Drives the engine by hand over a fake link: frames go in through push() and link(), and what the
// engine answers is read from the link's sent list. Each test first calls make(), which builds the
// engine on the singletons that init() has reset. Time stands still until tick() moves the clock
// and turns the send pump once, which makes resends exact to the millisecond. enterToOpenQueue()
// plays the whole entry for tests that need an open send queue. Reports are collected in m_reports
// through a callback.
class TestSitinSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entryChain();
    void ownEntryNumberedOtherwise();
    void onlineStateWithSeveral();
    void queueOneAtATime();
    void localCommandsBeforeTheLesson();
    void reLogin_data();
    void reLogin();
    void inbound();
    void failover();
    void rotationThroughTheList();
    void emptyListFailsAtOnce();
    void serverInUseGoesLast_data();
    void serverInUseGoesLast();
    void leavingMarkOnlyReports();
    void networkPoll();
    void audioQualityAndDelay();
    void programsOwnEntry();

private:
    Engine *make();
    void enterToOpenQueue();
    void tick(qint64 ms);
    QStringList events() const;

    // Handed to the engine in make(); cleanup() deletes the engine alone.
    FakeTransport *m_link = nullptr;
    Engine *m_engine = nullptr;
    // The engine's clock in milliseconds. It is not reset between tests, so they rely on
    // differences, not on absolute values.
    qint64 m_now = 1000000;
    QString m_netName = QStringLiteral("eth0");
    QList<QPair<QString, QJsonObject>> m_reports;
};

void TestSitinSession::init()
{
    // The singletons outlive each test, so whatever a test may have changed is written anew. This
    // runs before make(), which lets a test alter the data before the engine is constructed.
    StudentData *d = StudentData::gestance();
    d->m_selfInfo.userId = kSelf;
    d->m_lessonId = QStringLiteral("7001");
    // C is also the last entry of the list below, so the constructor finds the order already
    // right.
    d->m_address = QStringLiteral("C");
    d->m_port = 5122;
    d->m_udpPort = 5120;
    d->m_md5Pwd = QStringLiteral("SECRETDIGEST");
    d->m_teacher.userId = QStringLiteral("501");
    d->m_teacher.roomTeacherId = QStringLiteral("501");
    // One student, 8001; together with teacher 501 these are the ids that onlineStateWithSeveral()
    // looks for.
    d->m_studentList = {Student()};
    d->m_studentList[0].userId = QStringLiteral("8001");
    d->m_studentList[0].type = QStringLiteral("A");
    d->m_usersInRoom.clear();
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_preferredAddresses.clear();
    // The port is text and the UDP port a number here; an entry the engine appends itself has both
    // as text.
    for (const char *ip : {"A", "B", "C"})
        t->m_preferredAddresses << QVariantMap{{"ip", ip}, {"port", "5122"}, {"udpPort", 5120}};
    t->m_leaving = false;
    t->m_enterFlag = QStringLiteral("N");
    t->m_audioQuality.clear();
    m_reports.clear();
    m_netName = QStringLiteral("eth0");
}

void TestSitinSession::cleanup()
{
    delete m_engine;
    m_engine = nullptr;
}

Engine *TestSitinSession::make()
{
    m_link = new FakeTransport;
    SocketHandler::Timing timing;
    // The timers stay out of the way: the test turns the pump and the clock.
    timing.pumpMs = 1000000;
    timing.networkPollMs = 1000000;
    timing.audioQualityMs = 1000000;
    timing.disconnectMs = 20;
    // Read through this object at each call, so a later change of m_now or m_netName reaches the
    // running engine.
    timing.now = [this] { return m_now; };
    timing.networkName = [this] { return m_netName; };
    m_engine = new Engine(nullptr, m_link, timing,
                          [this](const QString &e, const QJsonObject &o) { m_reports.append({e, o}); });
    return m_engine;
}

// Turns the pump once, however long the step: tick(3001) gives one resend at most. The clock moves
// first, so that the pump already sees the new time.
void TestSitinSession::tick(qint64 ms)
{
    m_now += ms;
    m_engine->sendMessage();
}

// Names only, in order of arrival; the tests read the contents from m_reports directly.
QStringList TestSitinSession::events() const
{
    QStringList out;
    for (const auto &r : m_reports)
        out << r.first;
    return out;
}

// Leads the engine through an entry: the notice sends the entry as 1, the own enterRoom triggers
// the synchronize as 2, the complete batch the online state request as 3, and its answer opens the
// queue. The first class command after it is therefore numbered 4. A failing check here leaves
// only this helper, not the calling test.
void TestSitinSession::enterToOpenQueue()
{
    m_link->push(QString::fromLatin1(kLinkUpNotice));
    m_link->push(frame(0, "null", server("enterRoom", QStringLiteral(R"({"userId":"%1"})").arg(kSelf))));
    m_link->push(frame(1, "null", server("response")));
    m_link->push(frame(2, "null", server("synchronize", R"({"commands":[],"state":"complete"})")));
    m_link->push(frame(3, "null", server("response")));
    m_link->push(frame(0, "null", server("onlineState", R"(["900101"])")));
    QVERIFY(m_engine->queueOpen());
}

void TestSitinSession::entryChain()
{
    make();
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    // Constructing the engine sends nothing; the link-up notice starts the entry.
    QVERIFY(m_link->sent.isEmpty());
    m_link->push(QString::fromLatin1(kLinkUpNotice));
    // The notice is numbered 0: no acknowledgement, only the entry.
    QCOMPARE(m_link->sent.size(), 1);
    QVERIFY(m_link->sent.at(0).startsWith(R"(1#SYSTEM{"command":"enterRoom","content":{"qqvoiceVersion")"));
    QVERIFY(m_link->sent.at(0).contains("\"userType\":\"audit\""));
    QVERIFY(!m_engine->acknowledged());

    // Resent every resend age while no response comes.
    tick(2999);
    QCOMPARE(m_link->sent.size(), 1);
    tick(2);
    QCOMPARE(m_link->sent.size(), 2);
    QCOMPARE(m_link->sent.at(1), m_link->sent.at(0));
    tick(3001);
    QCOMPARE(m_link->sent.size(), 3);

    // Numbered 4, so it is acknowledged, and 4 becomes the position from which history is
    // requested below.
    m_link->push(frame(4, "null", server("response")));
    QVERIFY(m_engine->acknowledged());
    QCOMPARE(m_link->sent.last(), acknowledgement("4"));

    m_link->push(frame(0, "null", server("enterRoom", QStringLiteral(R"({"userId":"%1"})").arg(kSelf))));
    // One own entry emits twice, first with 1 and then with 4.
    QCOMPARE(sync.size(), 2);
    QCOMPARE(sync.at(0).at(0).toInt(), 1);
    QCOMPARE(sync.at(1).at(0).toInt(), 4);
    // Outgoing number 2, history after inbound 4, own messages included. The enterRoom numbered 0
    // has not moved the position.
    QCOMPARE(m_link->sent.last(), synchronizeFrame(2, "4", "1"));
    QVERIFY(StudentData::gestance()->m_usersInRoom.contains(kSelf));
    QCOMPARE(events(), QStringList{"lessonBaseInfo"});
    QCOMPARE(m_reports.at(0).second, (QJsonObject{{"result", "1"}, {"errMsg", ""}}));

    // An incomplete batch asks for the next one, from the last inbound number.
    const QString batch = "{\"commands\":[\"3#{501:1700000000001}#{\\\"domain\\\":\\\"control\\\",\\\"command\\\":\\\"startClass\\\"}\"],\"state\":\"more\"}";
    m_link->push(frame(6, "501", server("synchronize", batch)));
    // The position is 6, from the outer frame; the 3 inside the batch does not count.
    QCOMPARE(m_link->sent.last(), synchronizeFrame(3, "6", "1"));
    QCOMPARE(m_engine->historyEntriesApplied(), 1);
    QCOMPARE(TemporaryParameter::gestance()->m_startClassTimeText, QStringLiteral("1700000000001"));

    m_link->push(frame(7, "null", server("synchronize", R"({"commands":[],"state":"complete"})")));
    QCOMPARE(m_link->sent.last(), onlineStateFrame(4));
    // A complete history is not enough: the queue waits for the online state.
    QVERIFY(!m_engine->queueOpen());

    // One id in the answer: the queue opens and nothing is emitted.
    const int before = sync.size();
    m_link->push(frame(0, "null", server("onlineState", R"(["900101"])")));
    QVERIFY(m_engine->queueOpen());
    QCOMPARE(sync.size(), before);

    // The next entry asks without the own messages.
    m_link->push(QString::fromLatin1(kLinkUpNotice));
    m_link->push(frame(0, "null", server("enterRoom", QStringLiteral(R"({"userId":"%1"})").arg(kSelf))));
    // The outgoing counter runs on across entries: the entry itself is written as 1 again, but
    // this request takes 5, after the 4 of the online state request.
    QCOMPARE(m_link->sent.last(), synchronizeFrame(5, "7", "0"));
}

void TestSitinSession::ownEntryNumberedOtherwise()
{
    make();
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    m_link->push(QString::fromLatin1(kLinkUpNotice));
    // With a number other than 0 the own enterRoom is only acknowledged: no signal, and no
    // synchronize follows.
    m_link->push(frame(9, "null", server("enterRoom", QStringLiteral(R"({"userId":"%1"})").arg(kSelf))));
    QCOMPARE(sync.size(), 0);
    QCOMPARE(m_link->sent.last(), acknowledgement("9"));
    // Another user's entry is taken from whoever the header names.
    m_link->push(frame(10, "8001", server("enterRoom", R"({"userId":"8001"})")));
    QCOMPARE(sync.size(), 1);
    QVERIFY(StudentData::gestance()->m_otherUserEntered);
}

void TestSitinSession::onlineStateWithSeveral()
{
    make();
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    // Sent without an entry before it: the answer opens the queue by itself. Three ids emit the
    // signal once with 4, while a list holding only the own id emits nothing.
    m_link->push(frame(0, "8001", server("onlineState", R"(["501","8001","900101"])")));
    QCOMPARE(sync.size(), 1);
    QCOMPARE(sync.at(0).at(0).toInt(), 4);
    QVERIFY(TemporaryParameter::gestance()->m_teacherOnline);
    QVERIFY(TemporaryParameter::gestance()->m_studentOnline);
    QVERIFY(StudentData::gestance()->m_usersInRoom.contains("501"));
    QVERIFY(m_engine->queueOpen());
}

void TestSitinSession::queueOneAtATime()
{
    make();
    // Before the lesson starts, class commands are dropped instead of queued.
    m_engine->setLessonStarted(true);
    m_engine->sendLocalMessage(R"({"domain":"page","command":"goto","content":{"page":"1"}})", true, false);
    m_engine->sendLocalMessage(R"({"domain":"page","command":"goto","content":{"page":"2"}})", true, false);
    const int before = m_link->sent.size();
    tick(50);
    QCOMPARE(m_link->sent.size(), before);  // the queue is closed

    enterToOpenQueue();
    const int opened = m_link->sent.size();
    tick(50);
    QCOMPARE(m_link->sent.size(), opened + 1);
    // The number is assigned on sending, not on queueing: both commands were queued before the
    // entry used 1 to 3.
    QCOMPARE(m_link->sent.last(), QStringLiteral(R"(4#{"domain":"page","command":"goto","content":{"page":"1"}})"));
    tick(50);
    QCOMPARE(m_link->sent.size(), opened + 1);  // one in flight
    // 50 + 3000 ms since the first sending, which is past the resend age.
    tick(3000);
    QCOMPARE(m_link->sent.last(), QStringLiteral(R"(4#{"domain":"page","command":"goto","content":{"page":"1"}})"));
    tick(3001);
    QCOMPARE(m_link->sent.size(), opened + 3);  // again, as often as it takes
    // Any response releases it, whatever it carries.
    m_link->push(frame(0, "null", server("response", R"({"currentIndex":"99"})")));
    tick(50);
    QCOMPARE(m_link->sent.last(), QStringLiteral(R"(5#{"domain":"page","command":"goto","content":{"page":"2"}})"));
}

void TestSitinSession::localCommandsBeforeTheLesson()
{
    // setLessonStarted() is not called, and that alone holds the commands back, since the queue is
    // open.
    make();
    enterToOpenQueue();
    const int before = m_link->sent.size();
    m_engine->sendLocalMessage(R"({"domain":"page","command":"insert","content":{"page":"0"}})", true, true);
    m_engine->sendLocalMessage(R"({"domain":"page","command":"insert","content":{"page":"0"}})", false, true);
    tick(50);
    QCOMPARE(m_link->sent.size(), before);
    // Dropped, not kept for later: the queue stays empty.
    QVERIFY(m_engine->queued().isEmpty());
    // The leaving notice is no class command: it leaves at once.
    m_engine->sendLocalMessage(exitRoomFrame(), false, false);
    // No tick() in between, so it did not pass through the pump.
    QCOMPARE(m_link->sent.last(), exitRoomFrame());
}

void TestSitinSession::reLogin_data()
{
    // The rows cover a user's command and the three frames of the entry chain. Only the command
    // must survive a new entry, because the chain produces its own frames again.
    QTest::addColumn<QString>("inFlight"); // what is in flight when the notice comes
    QTest::addColumn<bool>("requeued");
    QTest::newRow("class command") << "command" << true;
    QTest::newRow("enterRoom") << "enterRoom" << false;
    QTest::newRow("synchronize") << "synchronize" << false;
    QTest::newRow("onlineState") << "onlineState" << false;
}

void TestSitinSession::reLogin()
{
    QFETCH(QString, inFlight);
    QFETCH(bool, requeued);
    make();
    m_engine->setLessonStarted(true);
    const QString command = R"({"domain":"draw","command":"undo","content":{"pageIndex":"0"}})";
    if (inFlight == "command") {
        enterToOpenQueue();
        m_engine->sendLocalMessage(command, true, false);
        tick(50);
        // The text in flight carries its number, while queued() shows commands without one.
        QCOMPARE(m_engine->inFlight(), QStringLiteral("4#") + command);
    } else if (inFlight == "enterRoom") {
        m_link->push(QString::fromLatin1(kLinkUpNotice));
    } else {
        m_link->push(QString::fromLatin1(kLinkUpNotice));
        m_link->push(frame(0, "null", server("enterRoom", QStringLiteral(R"({"userId":"%1"})").arg(kSelf))));
        // A complete batch moves the chain one step on, from synchronize to onlineState.
        if (inFlight == "onlineState")
            m_link->push(frame(2, "null", server("synchronize", R"({"commands":[],"state":"complete"})")));
        QVERIFY(m_engine->inFlight().contains(inFlight));
    }
    // Precondition of each row: the frame is still unanswered when the next notice comes.
    QVERIFY(!m_engine->acknowledged());

    const int before = m_link->sent.size();
    m_link->push(QString::fromLatin1(kLinkUpNotice));
    // The new entry leaves at once and does not wait for the response to the frame in flight.
    QCOMPARE(m_link->sent.size(), before + 1);
    QVERIFY(m_link->sent.last().startsWith("1#SYSTEM{\"command\":\"enterRoom\""));
    // The command goes back without its "4#", since it gets a new number later.
    QCOMPARE(m_engine->queued(), requeued ? QStringList{command} : QStringList());
    QVERIFY(!m_engine->queueOpen());

    // Two notices in a row: two entries.
    m_link->push(QString::fromLatin1(kLinkUpNotice));
    QCOMPARE(m_link->sent.size(), before + 2);
    // By now the entry is in flight, so the second notice adds nothing and the command stays in
    // the queue once.
    QCOMPARE(m_engine->queued(), requeued ? QStringList{command} : QStringList());

    if (requeued) {
        // Renumbered once the queue reopens.
        m_link->push(frame(0, "null", server("enterRoom", QStringLiteral(R"({"userId":"%1"})").arg(kSelf))));
        m_link->push(frame(0, "null", server("response")));
        m_link->push(frame(9, "null", server("synchronize", R"({"commands":[],"state":"complete"})")));
        m_link->push(frame(0, "null", server("response")));
        m_link->push(frame(0, "null", server("onlineState", R"(["900101"])")));
        tick(50);
        // It was 4 at first; the second round used 5 for synchronize and 6 for onlineState, so it
        // now goes out as 7.
        QCOMPARE(m_link->sent.last(), QStringLiteral("7#") + command);
    }
}

void TestSitinSession::inbound()
{
    make();
    // A marker value: if the notice touched the server time, 42 would be gone.
    TemporaryParameter::gestance()->m_playSetting.serverTs = 42;
    // The notice changes neither the history position nor the server time.
    m_link->push(QString::fromLatin1(kLinkUpNotice));
    QCOMPARE(m_engine->lastInboundNumber(), QStringLiteral("0"));
    QCOMPARE(TemporaryParameter::gestance()->m_playSetting.serverTs, qint64(42));

    m_link->sent.clear();
    const QString draw = R"({"domain":"draw","command":"trail","content":{}})";
    // Number 0 is carried out but not acknowledged.
    m_link->push(frame(0, "501", draw));
    QVERIFY(m_link->sent.isEmpty());
    m_link->push(frame(5, "501", draw, 9454955692123));
    // A repeated number is acknowledged again, since the sender may have missed the first answer,
    // but the command is not carried out twice.
    m_link->push(frame(5, "501", draw, 9454955692123));
    QCOMPARE(m_link->sent, (QStringList{acknowledgement("5"), acknowledgement("5")}));
    QCOMPARE(m_engine->classCommands, (QStringList{"draw/trail", "draw/trail"}));  // 0 and the first 5
    // Too large for 32 bits, so the header's time has to be kept as a 64-bit value.
    QCOMPARE(TemporaryParameter::gestance()->m_playSetting.serverTs, qint64(9454955692123));
    QCOMPARE(m_engine->lastInboundNumber(), QStringLiteral("5"));

    m_link->sent.clear();
    // No usable header, no acknowledgement: no separator, nothing after the number, an empty
    // sender part, a number that is not numeric.
    for (const char *bad : {"abc", "5#", "5#{}", "x#{1:2}#{}"})
        m_link->push(QString::fromLatin1(bad));
    QVERIFY(m_link->sent.isEmpty());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^error ~{42} not json"));
    // The header is valid, so the frame is acknowledged although its body cannot be parsed; no
    // command comes of it.
    m_link->push("6#{501:1}#not json");
    QCOMPARE(m_link->sent, QStringList{acknowledgement("6")});
    QCOMPARE(m_engine->classCommands.size(), 2);
}

void TestSitinSession::failover()
{
    make();
    QSignalSpy results(m_engine, &SocketHandler::autoChangeIpResult);
    m_link->link(false);
    m_link->link(false);
    // A link-up in between does not reset the count: the next drop is the third and triggers the
    // change of server.
    m_link->link(true);
    QCOMPARE(results.size(), 0);
    m_link->link(false);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.at(0).at(0).toString(), QStringLiteral("showAutoChangeIpview"));
    // The third drop is reported like the others before the change begins, and the change gives
    // two reports, before and after the move.
    QCOMPARE(events(), (QStringList{"socketDisconnect", "socketDisconnect", "socketDisconnect", "changeSocketNetwork",
                                    "changeSocketNetworkFinished"}));
    QCOMPARE(m_reports.at(0).second.value("errMsg").toString(), QString::fromUtf8("连接失败"));
    QCOMPARE(m_reports.at(3).second, (QJsonObject{{"currentSocketIp", "C"}, {"doChangeSocketIp", "A"}}));
    // The result is a number here, whereas lessonBaseInfo reports it as text.
    QCOMPARE(m_reports.at(4).second, (QJsonObject{{"beforeSocketIp", "C"}, {"currentSocketIp", "A"}, {"result", 0},
                                                  {"errMsg", QString::fromUtf8("连接失败")}}));
    // init() had set N; the change of server marks the next entry with C.
    QCOMPARE(TemporaryParameter::gestance()->m_enterFlag, QStringLiteral("C"));
    // The next entry carries the flag (the link adds it to the content).
    QVERIFY(StudentData::gestance()->m_address == "A");
}

void TestSitinSession::rotationThroughTheList()
{
    make();
    // The server in use (C) is already last.
    QStringList moves;
    QSignalSpy results(m_engine, &SocketHandler::autoChangeIpResult);
    for (int i = 0; i < 4; ++i) {
        // Called directly, so each call moves on without three drops first.
        m_engine->autoChangeIp();
        moves << StudentData::gestance()->m_address;
    }
    // From C the search wraps to the front: A, B, C, and A again. Only one of the four calls
    // reports a failure, and the address still moves every time.
    QCOMPARE(moves, (QStringList{"A", "B", "C", "A"}));
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.at(0).at(0).toString(), QStringLiteral("autoChangeIpFail"));
    // The server left by the last move, from C to A.
    QCOMPARE(StudentData::gestance()->m_previousAddress, QStringLiteral("C"));
}

void TestSitinSession::emptyListFailsAtOnce()
{
    // Cleared before make(), because the constructor is what puts the server in use into the list.
    TemporaryParameter::gestance()->m_preferredAddresses.clear();
    StudentData::gestance()->m_address = QStringLiteral("Z");
    make();
    // restGoodIpList appended the server in use with both ports as text.
    QCOMPARE(TemporaryParameter::gestance()->m_preferredAddresses,
             (QVariantList{QVariantMap{{"port", "5122"}, {"udpPort", "5120"}, {"ip", "Z"}}}));
    // Cleared a second time, so that the change of server finds no candidate at all.
    TemporaryParameter::gestance()->m_preferredAddresses.clear();
    QSignalSpy results(m_engine, &SocketHandler::autoChangeIpResult);
    for (int i = 0; i < 3; ++i)
        m_link->link(false);
    // The third drop gives both results: the view is announced first, then the change fails for
    // want of an address.
    QCOMPARE(results.size(), 2);
    QCOMPARE(results.at(1).at(0).toString(), QStringLiteral("autoChangeIpFail"));
    QVERIFY(!events().contains("changeSocketNetworkFinished"));
}

void TestSitinSession::serverInUseGoesLast_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("ips");
    QTest::addColumn<QString>("logged");
    // A and C trade places and B stays, which shows a swap; moving A to the end would give B, C,
    // A. The number in the logged text is the index at which the server was found.
    QTest::newRow("first entry, swapped with the last") << "A" << QStringList{"C", "B", "A"} << QString::fromUtf8("重设优化ip列表 0");
    QTest::newRow("middle entry") << "B" << QStringList{"A", "C", "B"} << QString::fromUtf8("重设优化ip列表 1");
    QTest::newRow("already last") << "C" << QStringList{"A", "B", "C"} << QString::fromUtf8("重设优化ip列表 2");
    QTest::newRow("not in the list, appended") << "Z" << QStringList{"A", "B", "C", "Z"} << "restGoodIpList() fasle ";
}

// The server in use ends the preferred list, which the link takes as the kit's backups.
void TestSitinSession::serverInUseGoesLast()
{
    QFETCH(QString, address);
    QFETCH(QStringList, ips);
    QFETCH(QString, logged);
    StudentData::gestance()->m_address = address;
    // Registered before make(), since the message is logged during construction. A plain string
    // must match the whole message, trailing space included.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(logged));
    make();
    QStringList got;
    for (const QVariant &entry : TemporaryParameter::gestance()->m_preferredAddresses)
        got << entry.toMap().value("ip").toString();
    QCOMPARE(got, ips);
}

void TestSitinSession::leavingMarkOnlyReports()
{
    make();
    // Set after construction: the mark is read when a drop is handled, not when the engine is
    // built.
    TemporaryParameter::gestance()->m_leaving = true;
    QSignalSpy results(m_engine, &SocketHandler::autoChangeIpResult);
    // Four drops, one more than would otherwise change the server.
    for (int i = 0; i < 4; ++i)
        m_link->link(false);
    QCOMPARE(results.size(), 0);
    QCOMPARE(events(), (QStringList{"socketDisconnect", "socketDisconnect", "socketDisconnect", "socketDisconnect"}));
    // The text also differs from the one failover() expects for a drop without the mark.
    QCOMPARE(m_reports.at(0).second.value("errMsg").toString(), QString::fromUtf8("正常退出"));
}

void TestSitinSession::networkPoll()
{
    make();
    m_engine->interNetworkChange();
    // The name has not changed since the first poll, so there is no second report. The first poll
    // does report, as no name was known before it.
    m_engine->interNetworkChange();
    QCOMPARE(events(), QStringList{"network"});
    QCOMPARE(m_reports.at(0).second, (QJsonObject{{"socketIp", "C"}}));
    QCOMPARE(m_engine->networkType(), 4);
    m_netName = QStringLiteral("wlan#0");
    m_engine->interNetworkChange();
    QCOMPARE(events(), (QStringList{"network", "network"}));
    // The type follows the interface name: eth0 gave 4, wlan#0 gives 3.
    QCOMPARE(m_engine->networkType(), 3);
}

void TestSitinSession::audioQualityAndDelay()
{
    make();
    // Keyed by user id, with quality, delay and loss separated by commas: "3,40,2" becomes quality
    // 3, delay 40, lost 2. The second entry has only two of the three parts.
    TemporaryParameter::gestance()->m_audioQuality = {{"7", "3,40,2"}, {"8", "3,40"}};
    m_engine->sendAudioQuality();
    QCOMPARE(m_link->sent.size(), 1);
    QVERIFY(m_link->sent.at(0).contains(R"("userId":"7","delay":"40","lost":"2","quality":"3")"));
    m_engine->sendC2cDelay(11, 22, 33);
    // The third argument is an offset that is added to the engine's clock, hence m_now + 33.
    QCOMPARE(m_link->sent.last(), c2cDelayFrame(11, 22, m_now + 33));
}

void TestSitinSession::programsOwnEntry()
{
    auto *link = new FakeTransport;
    // Built without make(), so the default timing applies and m_engine stays null, which cleanup()
    // can delete without effect.
    OwnEntry engine(nullptr, link);
    link->push(QString::fromLatin1(kLinkUpNotice));
    // The overriding text goes out unchanged, with nothing of the built-in entry added, and the
    // hook runs once for it.
    QCOMPARE(link->sent, QStringList{R"(1#SYSTEM{"command":"enterRoom","own":"1"})"});
    QCOMPARE(engine.sentEntries, 1);
}

QTEST_MAIN(TestSitinSession)
#include "tst_sitinsession.moc"
