// The message engine on the real classroom link against the server stand-in
// on 127.0.0.1, with short intervals.
#include "ClassroomRoomStub.h"
#include "EngineFixture.h"
#include "LongLinkKit.h"

#include <QtTest>

using mars::stn::LongLinkKit;

namespace {
// Used both as the engine's resend threshold and as the yardstick for the measured gaps in
// resendUntilAckedThenNext, so the two cannot drift apart when the value is changed.
constexpr int kResendAfterMs = 300;

QList<int> codes(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.first().toInt());
    return out;
}
} // namespace

// Each test gets its own stub server and link, but calls makeEngine itself. That leaves room to
// choose with setAckOnTry how the stub acknowledges before the engine connects.
class TestSocketHandlerEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roomEntryOnLinkUp();
    void resendUntilAckedThenNext();
    void inboundCommandsAndGarbage();
    void reconnectionStartsWithRoomEntry();

private:
    void makeEngine();
    void waitEntered();

    ClassroomRoomStub *m_server = nullptr;
    SocketHandler *m_engine = nullptr;
    QSignalSpy *m_codes = nullptr;
};

void TestSocketHandlerEndToEnd::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    LongLinkKit::Timings t;
    t.firstPauseMs = 30;
    t.maxPauseMs = 200;
    LongLinkKit::setTimings(t);
}

void TestSocketHandlerEndToEnd::init()
{
    // The order matters: the stub must be listening before its port is read, and address and port
    // must be in StudentData before makeEngine builds the engine that connects there.
    LongLinkKit::onCreate();
    m_server = new ClassroomRoomStub;
    QVERIFY(m_server->start());
    EngineFixture::resetRecords();
    StudentData::gestance()->m_address = ClassroomServerStub::address();
    StudentData::gestance()->m_tcpPort = m_server->port();
    TemporaryParameter::gestance()->m_longLinkIpList = QJsonArray();
}

void TestSocketHandlerEndToEnd::cleanup()
{
    // The engine goes before the link is destroyed, and the server goes last. Deleting a null
    // pointer does nothing, so this also works when a test stopped before makeEngine.
    delete m_codes;
    m_codes = nullptr;
    delete m_engine;
    m_engine = nullptr;
    LongLinkKit::onDestroy();
    delete m_server;
    m_server = nullptr;
}

void TestSocketHandlerEndToEnd::makeEngine()
{
    SocketHandlerTiming timing;
    timing.sendIntervalMs = 30;
    timing.resendCheckMs = 30;
    timing.resendAfterMs = kResendAfterMs;
    m_engine = new SocketHandler(nullptr, timing);
    m_engine->setSession(StudentSession::read());
    // Attached before the first QTRY wait runs the event loop, so the spy records the codes from
    // the very first one on.
    m_codes = new QSignalSpy(m_engine, &SocketHandler::sigEnterOrSync);
}

void TestSocketHandlerEndToEnd::waitEntered()
{
    // Being entered is not enough: tests go on to clear the stub's messages and send strokes, and
    // a message still in flight would hold those back.
    QTRY_VERIFY(m_engine->entered());
    QTRY_VERIFY(m_engine->inFlight().isEmpty());
}

void TestSocketHandlerEndToEnd::roomEntryOnLinkUp()
{
    makeEngine();
    QTRY_COMPARE(m_server->messages("enterRoom").size(), 1);
    const QJsonObject entry = m_server->messages("enterRoom").first().object;
    // The default of -1 makes a missing sn fail here; a plain toInt() would return 0 and hide it.
    QCOMPARE(entry.value("sn").toInt(-1), 0);
    QCOMPARE(entry.value("v").toInt(), 1);
    QCOMPARE(entry.value("uid").toString(), QString("1001"));
    QCOMPARE(entry.value("lid").toString(), QString("9001"));
    const QJsonObject content = entry.value("content").toObject();
    // QJsonObject::keys() is sorted, so this list has to stay in alphabetical order. An additional
    // field fails the comparison as well as a missing one.
    QCOMPARE(content.keys(), QStringList({"appVersion", "deviceInfo", "netType", "plat", "sysInfo", "tk", "userType"}));
    QCOMPARE(content.value("plat").toString(), QString("S"));
    QCOMPARE(content.value("userType").toString(), QString("STU"));
    QCOMPARE(content.value("tk").toString(), QString("tok-very-secret"));
    QCOMPARE(content.value("netType").toString(), QString("cable"));

    waitEntered();
    QCOMPARE(codes(*m_codes), QList<int>({1, 201, 2}));
    QCOMPARE(m_server->cmds(), QStringList({"enterRoom"}));
}

void TestSocketHandlerEndToEnd::resendUntilAckedThenNext()
{
    m_server->setAckOnTry(3);
    makeEngine();
    waitEntered();
    m_server->clearMessages();

    // sendTrail only builds the text; sendLocalMessage hands it to the engine. Keeping the text
    // allows the check below that each resend is identical to the first sending.
    const QString first = m_engine->sendTrail({{"n", "first"}});
    const QString second = m_engine->sendTrail({{"n", "second"}});
    m_engine->sendLocalMessage(first, true, false);
    m_engine->sendLocalMessage(second, true, false);
    // Waiting for the first stroke ensures that it is in flight, with the second queued behind it,
    // when the pointer move is handed over. Three tries of the first and one of the second then
    // make four.
    QTRY_COMPARE(m_server->messages("trail").size(), 1);
    // A pointer move goes out at once, not behind the stroke.
    m_engine->sendLocalMessage(m_engine->sendPointerPosition(1, 2), false, false);
    QTRY_COMPARE(m_server->messages("trail").size(), 4);

    const QList<ClassroomRoomStub::Message> trails = m_server->messages("trail");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(QString::fromUtf8(trails.at(i).text), first);
    QCOMPARE(QString::fromUtf8(trails.at(3).text), second);
    // Only the gaps between the three tries are measured: the second stroke follows an
    // acknowledgement, not the threshold. With 300 ms the accepted range is 280 up to, but not
    // including, 900, which allows for timer jitter and the 30 ms check interval.
    for (int i = 1; i < 3; ++i) {
        const qint64 gap = trails.at(i).arrivalMs - trails.at(i - 1).arrivalMs;
        QVERIFY2(gap >= kResendAfterMs - 20 && gap < 3 * kResendAfterMs, qPrintable(QString::number(gap)));
    }
    QCOMPARE(m_server->cmds().mid(0, 2), QStringList({"trail", "point"}));
}

void TestSocketHandlerEndToEnd::inboundCommandsAndGarbage()
{
    makeEngine();
    waitEntered();
    m_server->clearMessages();
    QSignalSpy drawn(m_engine, &SocketHandler::sigDrawPage);

    QVERIFY(m_server->pushCommand("doc", EngineFixture::teacher, {{"dockId", "X"}, {"urls", QJsonArray{"a", "b"}}}, 5));
    QTRY_COMPARE(m_server->messages("ack").size(), 1);
    QCOMPARE(m_server->messages("ack").first().object.value("content").toObject(),
             (QJsonObject{{"rwnd", 1}, {"sn", 5}}));
    QTRY_COMPARE(drawn.count(), 1);
    QCOMPARE(drawn.first().first().value<MessageModel>().bgimg, QString("a"));

    // Five pushes follow, but only those numbered 6, 7 and 8 can be acknowledged, which with the
    // earlier 5 makes four. Number 6 has an unusable type and 7 comes from a student, so both are
    // acknowledged without turning the page; 8 turns it to 2.
    QVERIFY(m_server->push("not a message at all"));
    QVERIFY(m_server->push(QByteArray()));
    QVERIFY(m_server->pushCommand("page", EngineFixture::teacher, {{"type", "x"}}, 6));
    QVERIFY(m_server->pushCommand("page", EngineFixture::studentA, {{"type", 1}, {"pageNo", 0}}, 7));
    QVERIFY(m_server->pushCommand("page", EngineFixture::teacher, {{"type", 1}, {"pageNo", 2}}, 8));
    QTRY_COMPARE(m_engine->currentPage(), 2);
    QTRY_COMPARE(m_server->messages("ack").size(), 4);
    QCOMPARE(m_engine->lastRecvSn(), 8);
}

void TestSocketHandlerEndToEnd::reconnectionStartsWithRoomEntry()
{
    // With 0 the stub leaves strokes unacknowledged for the whole test, while the room entry still
    // completes. The first stroke therefore stays in flight and blocks the second.
    m_server->setAckOnTry(0);
    makeEngine();
    waitEntered();
    const QString stale = m_engine->sendTrail({{"n", "stale"}});
    m_engine->sendLocalMessage(stale, true, false);
    m_engine->sendLocalMessage(m_engine->sendTrail({{"n", "dropped"}}), true, false);
    QTRY_COMPARE(m_server->messages("trail").size(), 1);

    m_server->dropConnections();
    QTRY_COMPARE(m_server->messages("enterRoom").size(), 2);
    QTRY_COMPARE(codes(*m_codes), QList<int>({1, 201, 2, 1, 2}));
    const QString fresh = m_engine->sendTrail({{"n", "fresh"}});
    m_engine->sendLocalMessage(fresh, true, false);
    auto strokesAfterReentry = [this] {
        QStringList out;
        // Strokes count only after the second enterRoom, so the message list must not be cleared
        // in this test: the stale stroke arrives while entries is still 1 and is left out.
        int entries = 0;
        for (const ClassroomRoomStub::Message &m : m_server->messages()) {
            const QString cmd = m.object.value("cmd").toString();
            if (cmd == "enterRoom")
                ++entries;
            else if (cmd == "trail" && entries == 2)
                out.append(m.object.value("content").toObject().value("n").toString());
        }
        return out;
    };
    // Unacknowledged, the fresh stroke comes again after the threshold; the
    // abandoned one never comes back, the one behind it was dropped.
    QTRY_COMPARE(strokesAfterReentry(), QStringList({"fresh", "fresh"}));
    for (const ClassroomRoomStub::Message &m : m_server->messages("trail"))
        QVERIFY(m.object.value("content").toObject().value("n").toString() != "dropped");
}

QTEST_GUILESS_MAIN(TestSocketHandlerEndToEnd)
#include "tst_sockethandler_e2e.moc"
