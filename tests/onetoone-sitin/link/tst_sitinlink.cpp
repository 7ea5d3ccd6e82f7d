// The one-to-one link against the classroom-server stand-in.
#include "ClassroomServerStub.h"
#include "LongLinkKit.h"
#include "LongLinkManager.h"
#include "onetoone-sitin/link/LuTCPSocket.h"
#include "LumoSettings.h"
#include "onetoone-sitin/link/SocketHandler.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "TextFrame.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using mars::stn::LongLinkKit;

// Runs the real link and engine against a local stub server, with the kit working on its own
// thread. init() builds a fresh kit and server and fills the settings and singletons that a link
// reads; cleanup() takes kit and server down again. Between them a test creates a socket or an
// engine and lets the event loop run inside the QTRY macros. watch() gathers link states and
// frames in m_seen, so one list comparison checks both content and order.
class TestSitinLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void comesUpWithTheNoticeFirst();
    void unstartedLinkKeepsAnEarlyLinkUp();
    void engineHearsALinkUpBeforeItsLoopRuns();
    void backupsEndWithTheServerInUse();
    void sentFramesCarryTheIds();
    void pushTrimmedAfterTheLastBrace();
    void dropAndRestore();
    void engineEntersAndDisconnects();

private:
    // Link states and frames in the order they reached the GUI thread.
    QStringList watch(onetoone_sitin::LuTCPSocket *socket);
    // Holds one settings file per test function and is removed together with this object.
    QTemporaryDir m_dir;
    // Owned here: created in init(), deleted in cleanup().
    ClassroomServerStub *m_server = nullptr;
    QStringList m_seen;
};

void TestSitinLink::initTestCase()
{
    // A failure in this function keeps Qt Test from running any test of the class.
    QVERIFY(m_dir.isValid());
    LongLinkKit::Timings t;
    t.firstPauseMs = 30;
    t.maxPauseMs = 200;
    // Set before init() creates a kit, so every test's kit comes after these timings.
    LongLinkKit::setTimings(t);
    // The manager sets the kit's hooks; the kit is created after it.
    LongLinkManager::getInstance();
    onetoone_sitin::StudentData *d = onetoone_sitin::StudentData::gestance();
    d->m_selfInfo.userId = QStringLiteral("900101");
    d->m_lessonId = QStringLiteral("7001");
    d->m_logTime = QStringLiteral("99");
    // The quote is deliberate: it must reach the server as O\"Neil, or the entry would no longer
    // parse as JSON.
    d->m_userName = QStringLiteral("O\"Neil");
    d->m_plat = QStringLiteral("S");
}

void TestSitinLink::init()
{
    LongLinkKit::onCreate();
    m_server = new ClassroomServerStub;
    // The server has to be started before its port is read for the settings file below.
    QVERIFY(m_server->start());
    // The one-to-one port comes from the settings, not from the launch data.
    const QString ini = m_dir.filePath(QStringLiteral("lumo-%1.ini").arg(QTest::currentTestFunction()));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[OneToOne]\nlongLinkPort=%1\n").arg(m_server->port()).toUtf8());
    // Closing flushes the text to disk before the settings are pointed at the file.
    f.close();
    LumoSettings::setFilePath(ini);
    onetoone_sitin::StudentData::gestance()->m_address = ClassroomServerStub::address();
    // Differs from the stub's port on purpose: a link that took its port from here would not reach
    // the stub.
    onetoone_sitin::StudentData::gestance()->m_port = 1;
    // The first entry lies in a range reserved for documentation, so no real server is expected
    // there. The order matters to backupsEndWithTheServerInUse().
    onetoone_sitin::TemporaryParameter::gestance()->m_preferredAddresses = {QVariantMap{{"ip", "192.0.2.7"}, {"port", "5122"}},
                                                                           QVariantMap{{"ip", "127.0.0.1"}, {"port", "5122"}}};
    onetoone_sitin::TemporaryParameter::gestance()->m_enterFlag = QStringLiteral("C");
    // Qt Test uses one object for all test functions, so entries of the previous test would still
    // be here.
    m_seen.clear();
}

void TestSitinLink::cleanup()
{
    // Reverse order of init(): the kit goes while the server still exists.
    LongLinkKit::onDestroy();
    delete m_server;
    m_server = nullptr;
}

// Both signals append to the same list, which is what makes their relative order testable. With
// this object as context, the lambdas run on its thread even if a signal comes from another one.
// The returned copy is taken at connection time; the tests read m_seen instead.
QStringList TestSitinLink::watch(onetoone_sitin::LuTCPSocket *socket)
{
    connect(socket, &MessageTransport::readMsg, this, [this](const QString &m) { m_seen << m; });
    connect(socket, &MessageTransport::marsLongLinkStatus, this, [this](bool up) { m_seen << (up ? "up" : "down"); });
    return m_seen;
}

void TestSitinLink::comesUpWithTheNoticeFirst()
{
    onetoone_sitin::LuTCPSocket socket;
    watch(&socket);
    // The whole list is compared, so an extra frame or a second link-up ahead of the match would
    // fail too.
    QTRY_COMPARE(m_seen, (QStringList{QString::fromLatin1(onetoone_sitin::kLinkUpNotice), "up"}));
    QCOMPARE(m_server->connectionCount(), 1);
}

namespace {
// Blocks the GUI thread until the kit (on its own thread) has the link up.
bool waitForKitLinkUp()
{
    // 2000 rounds of 10 ms give up after about 20 s. msleep() handles no events, so whatever is
    // queued for this thread stays undelivered until the caller spins the loop.
    for (int i = 0; i < 2000 && LongLinkKit::longLinkStatus() != LongLinkKit::StatusConnected; ++i)
        QThread::msleep(10);
    // The loop ends alike on success and on timeout; reading the status again tells them apart.
    return LongLinkKit::longLinkStatus() == LongLinkKit::StatusConnected;
}
} // namespace

// Nothing happens before start(); a link-up the kit reports while the GUI
// thread is busy (asleep here) and before anyone connected still arrives,
// notice first.
void TestSitinLink::unstartedLinkKeepsAnEarlyLinkUp()
{
    std::unique_ptr<onetoone_sitin::LuTCPSocket> socket(onetoone_sitin::LuTCPSocket::createUnstarted(nullptr));
    // Runs the event loop for a while, so that a start deferred to the loop would show up in the
    // checks below.
    QTest::qWait(50);
    QCOMPARE(LongLinkKit::longLinkStatus(), int(LongLinkKit::StatusIdle));
    QCOMPARE(m_server->connectionCount(), 0);

    socket->start();
    QVERIFY(waitForKitLinkUp());
    // Connected only after the kit is up: the signals must still be pending at this point.
    watch(socket.get());
    QTRY_COMPARE(m_seen, (QStringList{QString::fromLatin1(onetoone_sitin::kLinkUpNotice), "up"}));
}

// The engine's own link: the link comes up while the constructor's caller
// still holds the GUI thread; the entry follows all the same.
void TestSitinLink::engineHearsALinkUpBeforeItsLoopRuns()
{
    onetoone_sitin::SocketHandler engine;
    QVERIFY(waitForKitLinkUp());
    // The first turn of the event loop since the engine was built happens here.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->packets(1001).isEmpty(), 20000);
    QVERIFY(m_server->packets(1001).first().body.startsWith("1#SYSTEM{\"command\":\"enterRoom\""));
}

void TestSitinLink::backupsEndWithTheServerInUse()
{
    onetoone_sitin::LuTCPSocket socket;
    watch(&socket);
    // Checked without waiting, so the list must be set by the time the constructor returns.
    QCOMPARE(LongLinkManager::getInstance()->backupIpList(), (std::vector<std::string>{"192.0.2.7", "127.0.0.1"}));
    // Link up before the socket goes, so that the next test starts clean.
    QTRY_VERIFY_WITH_TIMEOUT(m_seen.contains("up"), 20000);
}

void TestSitinLink::sentFramesCarryTheIds()
{
    onetoone_sitin::LuTCPSocket socket;
    watch(&socket);
    QTRY_VERIFY_WITH_TIMEOUT(m_seen.contains("up"), 20000);
    // No content member here: the ids simply go in before the last brace, after "command":"goto".
    socket.sendMsg(QStringLiteral(R"(0#{"domain":"page","command":"goto"})"));
    // An entry gets more: flag, logTime, plat and userName are put at the front of its content,
    // ahead of qqvoiceVersion, and the ids again at the end of the outer object.
    socket.sendMsg(QStringLiteral(R"(1#SYSTEM{"command":"enterRoom","content":{"qqvoiceVersion":"6.0.0"},"domain":"system"})"));
    QTRY_COMPARE(m_server->packets(1001).size(), 2);
    const QList<ClassroomServerStub::Packet> p = m_server->packets(1001);
    QCOMPARE(p.at(0).body, QByteArray(R"(0#{"domain":"page","command":"goto","userId":"900101","lessonId":"7001"})"));
    const QByteArray entry = p.at(1).body;
    const QByteArray head = "1#SYSTEM{\"command\":\"enterRoom\",\"content\":{\"flag\":\"C\",\"logTime\":\"99\",\"plat\":\"S\","
                            "\"userName\":\"O\\\"Neil\",\"qqvoiceVersion\"";
    QVERIFY2(entry.startsWith(head), entry.constData());
    // "1#SYSTEM" is 8 characters long, so mid(8) leaves the bare JSON object. Parsing it proves
    // that the inserted members and the escaped name keep it valid.
    QVERIFY(!QJsonDocument::fromJson(entry.mid(8)).isNull());
    QVERIFY(entry.endsWith(R"("domain":"system","userId":"900101","lessonId":"7001"})"));
    // Consecutive sends, consecutive tasks.
    QCOMPARE(p.at(1).sequence, p.at(0).sequence + 1);
}

void TestSitinLink::pushTrimmedAfterTheLastBrace()
{
    onetoone_sitin::LuTCPSocket socket;
    watch(&socket);
    QTRY_VERIFY_WITH_TIMEOUT(m_seen.contains("up"), 20000);
    // Drops the link-up entries, so that the list below holds pushes only.
    m_seen.clear();
    // Covers one such message, and the test fails if none is logged.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^OnPush\\(S\\):"));
    // "xyz" follows the last brace and is cut; the next push ends with its brace and arrives
    // unchanged.
    QVERIFY(m_server->push(R"(3#{null:1}#{"a":"b"}xyz)"));
    QVERIFY(m_server->push(R"(4#{null:1}#{"a":"c"})"));
    QTRY_COMPARE(m_seen, (QStringList{R"(3#{null:1}#{"a":"b"})", R"(4#{null:1}#{"a":"c"})"}));
    // Without a brace nothing is left; QCOMPARE treats a null and an empty string as equal.
    QCOMPARE(onetoone_sitin::LuTCPSocket::trimmedPush("no brace"), QString());
}

void TestSitinLink::dropAndRestore()
{
    onetoone_sitin::LuTCPSocket socket;
    watch(&socket);
    QTRY_VERIFY_WITH_TIMEOUT(m_seen.contains("up"), 20000);
    m_seen.clear();
    m_server->dropConnections();
    // The same socket comes back without a call from the test, and the notice again precedes "up".
    QTRY_COMPARE_WITH_TIMEOUT(m_seen, (QStringList{"down", QString::fromLatin1(onetoone_sitin::kLinkUpNotice), "up"}), 20000);
}

void TestSitinLink::engineEntersAndDisconnects()
{
    onetoone_sitin::SocketHandler engine;
    // The link-up notice makes the engine enter at once.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->packets(1001).isEmpty(), 20000);
    QVERIFY(m_server->packets(1001).first().body.startsWith("1#SYSTEM{\"command\":\"enterRoom\""));
    // Must exist before the disconnect, or the signal could be missed.
    QSignalSpy gone(m_server, &ClassroomServerStub::clientDisconnected);
    engine.disconnectSocket(true);
    QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, 20000);
    QCOMPARE(m_server->connectionCount(), 0);
    // Nothing pushed later reaches it.
    QVERIFY(!m_server->push("5#{null:1}#{\"domain\":\"server\",\"command\":\"kickOut\"}"));
}

QTEST_MAIN(TestSitinLink)
#include "tst_sitinlink.moc"
