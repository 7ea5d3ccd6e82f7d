/*
 * Runs LuTCPSocket against a stub server in the same process and checks link-state signals, packet
 * framing in both directions, recovery after a drop or a malformed packet, and the scrambled
 * datagram encoding. The link tests share process-wide state: LongLinkKit, the StudentData and
 * TemporaryParameter singletons, and the settings file that holds the scramble key. So the key
 * file and the kit's timings are set once at the start, and before a test builds its socket the
 * kit is restarted and the stub's address is stored in the singletons. A link test then attaches
 * its spies, starts the socket and turns the event loop until the expected signals arrive.
 */
#include "ClassroomServerStub.h"
#include "KitLog.h"
#include "LinkBuffer.h"
#include "LongLinkKit.h"
#include "LongLinkManager.h"
#include "classroom/core/LuTCPSocket.h"
#include "LumoSettings.h"
#include "MessageScramble.h"
#include "ScrambleFrame.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QAtomicInt>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using mars::stn::LongLinkKit;

namespace {

// Goes both into the settings file and into the expected bytes, so the encoding tests work out
// their result apart from the code they check.
const char kTestKey[] = "Ab3dEf7h";

// XORing a byte with the key's characters one after another equals one XOR with their fold. Here
// 0x41 ^ 0x62 gives 0x23, and the chain ends at 0x08. The fold must not be zero: scrambled bytes
// would then equal plain ones and the comparisons would prove nothing.
char foldedTestKey()
{
    char k = 0;
    for (const char *c = kTestKey; *c; ++c)
        k = char(k ^ *c);
    return k;
}

// XOR undoes itself, so the same call scrambles and unscrambles. The array comes by value and the
// caller's bytes stay as they were.
QByteArray xorAll(QByteArray bytes, char k)
{
    for (char &c : bytes)
        c = char(c ^ k);
    return bytes;
}

// Gives the first argument of the recorded signals in the order they came. Comparing the whole
// list also catches an extra, missing or swapped signal, which a count would not.
QList<bool> states(const QSignalSpy &spy)
{
    QList<bool> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toBool();
    return out;
}

} // namespace

// QtTest runs init() and cleanup() around each data row too, so a row gets its own stub with
// counters that start afresh. That is why tests can compare acceptedCount() with exact numbers.
class TestLuTCPSocket : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linkComesUpOnLaunchAddress();
    void unstartedLinkKeepsAnEarlyLinkUp();
    void backupAddressWhenLaunchAddressRefuses();
    void sendMsgArrivesAsOneMessagePacket();
    void pushGivesOneReadMsgOnGuiThread_data();
    void pushGivesOneReadMsgOnGuiThread();
    void pushOfOtherCommandIsDropped();
    void serverStopAndRestart();
    void statusNumbers_data();
    void statusNumbers();
    void malformedPacketRebuildsLink_data();
    void malformedPacketRebuildsLink();
    void destructorRemovesItsObservers();

    void encodeDatagramIds_data();
    void encodeDatagramIds();
    void decodeMiddlePart_data();
    void decodeMiddlePart();
    void frameLengthKeepsLow16Bits();
    void installedKeyIsEightCharacters();

private:
    // Lives as long as the test object, so the settings file is still there when a late test
    // points LumoSettings back at it.
    QTemporaryDir m_dir;
    // Made by init() and deleted by cleanup(). Sockets are locals of the test bodies or deleted
    // there, so they are gone before the stub is.
    ClassroomServerStub *m_server = nullptr;
    // Atomic so the count stays right whichever thread the log sink is called on. Tests that use
    // it reset it first, because it runs on from test to test.
    QAtomicInt m_failedAttempts;
};

void TestLuTCPSocket::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString ini = m_dir.filePath(QStringLiteral("lumo.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("[MessageScramble]\nkey=") + kTestKey + "\n");
    // Closing flushes the text to disk before LumoSettings is given the path.
    f.close();
    LumoSettings::setFilePath(ini);

    // Short pauses between connection attempts keep the tests that wait for failed attempts quick.
    LongLinkKit::Timings t;
    t.firstPauseMs = 30;
    t.maxPauseMs = 200;
    LongLinkKit::setTimings(t);
    KitLog::setSink([this](KitLog::Level, const std::string &function, const std::string &text) {
        // rfind with position 0 asks whether the text begins with "failed". If the kit's function
        // name or wording changes, the count stays at 0 and the tests that wait for failed
        // attempts fail.
        if (function == "LongLinkKit::connect" && text.rfind("failed", 0) == 0)
            m_failedAttempts.ref();
    });
}

// The address, port and backup list have to be in the singletons before the test body builds its
// socket.
void TestLuTCPSocket::init()
{
    LongLinkKit::onCreate(); // the socket of the test before stopped it
    m_server = new ClassroomServerStub;
    QVERIFY(m_server->start());
    StudentData::gestance()->m_address = ClassroomServerStub::address();
    StudentData::gestance()->m_tcpPort = m_server->port();
    // Removes the backup address a former test may have left, so a link cannot come up on anything
    // but this test's stub.
    TemporaryParameter::gestance()->m_longLinkIpList = QJsonArray();
}

// QtTest calls this after a failed test as well. The kit stops first, so it is no longer at work
// on the link when the stub is deleted.
void TestLuTCPSocket::cleanup()
{
    LongLinkKit::onDestroy();
    delete m_server;
    m_server = nullptr;
}

void TestLuTCPSocket::linkComesUpOnLaunchAddress()
{
    // Started once the spies listen: a link-up reported before would be lost.
    const std::unique_ptr<LuTCPSocket> made(LuTCPSocket::createUnstarted(LuTCPSocket::Backups::LongLinkList, nullptr));
    LuTCPSocket &socket = *made;
    QSignalSpy up(&socket, &LuTCPSocket::marsLongLinkStatus);
    socket.start();
    QTRY_COMPARE_WITH_TIMEOUT(states(up), QList<bool>{true}, 20000);
    // The client may report the link before the stub has taken the connection, hence the retrying
    // compare.
    QTRY_COMPARE(m_server->connectionCount(), 1);
    QCOMPARE(m_server->acceptedCount(), 1);
}

// The engine listens before the link starts: a link-up the kit reports while
// the GUI thread is still busy (here: asleep) is not lost.
void TestLuTCPSocket::unstartedLinkKeepsAnEarlyLinkUp()
{
    std::unique_ptr<LuTCPSocket> socket(LuTCPSocket::createUnstarted(LuTCPSocket::Backups::LongLinkList, nullptr));
    QSignalSpy up(socket.get(), &LuTCPSocket::marsLongLinkStatus);
    // Turns the event loop for 50 ms, so a link that started by itself would have time to show up
    // in the two checks that follow.
    QTest::qWait(50);
    QCOMPARE(LongLinkKit::longLinkStatus(), int(LongLinkKit::StatusIdle));
    QCOMPARE(up.count(), 0);

    socket->start();
    // Waits up to 1000 times 10 ms. Sleeping handles no events, so a signal queued to this thread
    // stays undelivered until the retrying compare below turns the loop.
    for (int i = 0; i < 1000 && LongLinkKit::longLinkStatus() != LongLinkKit::StatusConnected; ++i)
        QThread::msleep(10);
    QCOMPARE(LongLinkKit::longLinkStatus(), int(LongLinkKit::StatusConnected));
    QTRY_COMPARE_WITH_TIMEOUT(states(up), QList<bool>{true}, 20000);
}

void TestLuTCPSocket::backupAddressWhenLaunchAddressRefuses()
{
    // The launch address has to refuse before the socket starts, or the link would come up there
    // and the backup would never be tried.
    QVERIFY(m_server->setRefuseConnections(true));
    ClassroomServerStub backup;
    QVERIFY(backup.start());
    TemporaryParameter::gestance()->m_longLinkIpList =
        QJsonArray{QStringLiteral("127.0.0.1:%1").arg(backup.port())};
    m_failedAttempts = 0;

    // Started once the spies listen: a link-up reported before would be lost.
    const std::unique_ptr<LuTCPSocket> made(LuTCPSocket::createUnstarted(LuTCPSocket::Backups::LongLinkList, nullptr));
    LuTCPSocket &socket = *made;
    QSignalSpy up(&socket, &LuTCPSocket::marsLongLinkStatus);
    socket.start();
    QTRY_COMPARE_WITH_TIMEOUT(states(up), QList<bool>{true}, 20000);
    QTRY_COMPARE(backup.connectionCount(), 1);
    // The refusing stub must not have accepted anything, which shows that the link came up through
    // the backup.
    QCOMPARE(m_server->acceptedCount(), 0);
    // The refused attempt (status 4) gave no signal of its own.
    QVERIFY(m_failedAttempts.loadAcquire() >= 1);
}

void TestLuTCPSocket::sendMsgArrivesAsOneMessagePacket()
{
    // Started once the spies listen: a link-up reported before would be lost.
    const std::unique_ptr<LuTCPSocket> made(LuTCPSocket::createUnstarted(LuTCPSocket::Backups::LongLinkList, nullptr));
    LuTCPSocket &socket = *made;
    QSignalSpy up(&socket, &LuTCPSocket::marsLongLinkStatus);
    socket.start();
    QTRY_COMPARE_WITH_TIMEOUT(up.count(), 1, 20000);
    QTRY_COMPARE(m_server->connectionCount(), 1); // taken at the stub too, before it writes
    // The two Chinese characters make the UTF-8 body longer than the QString, so a length counted
    // in characters would cut the packet short.
    const QString msg = QStringLiteral("{\"cmd\":\"enterRoom\",\"content\":{\"name\":\"小明\"}}");
    socket.sendMsg(msg);
    QTRY_COMPARE(m_server->packets(1001).size(), 1);
    const ClassroomServerStub::Packet p = m_server->packets(1001).first();
    QCOMPARE(p.headerLength, 20u);
    QCOMPARE(p.clientVersion, 0u);
    // The sequence must differ from 0 and 0xFFFFFFFF; apart from that the test leaves its value
    // open.
    QVERIFY(p.sequence != 0 && p.sequence != 0xFFFFFFFFu);
    QCOMPARE(p.body, msg.toUtf8());
    // The packet can reach the stub before the manager has dropped the finished task, so this
    // waits for the count to fall to zero.
    QTRY_COMPARE(LongLinkManager::getInstance()->taskCount(), size_t(0));
}

void TestLuTCPSocket::pushGivesOneReadMsgOnGuiThread_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QStringList>("expectedAfterRest");
    // Mixes characters of one, three and four UTF-8 bytes, so a wrong conversion on the way in
    // would change the text.
    const QString compact = QStringLiteral("{\"sn\":3,\"cmd\":\"trail\",\"content\":\"老师：好 ✓ 😀\"}");
    const QByteArray packet = ClassroomServerStub::encode(1001, 0, compact.toUtf8());
    const QByteArray marker = ClassroomServerStub::encode(1001, 0, "marker");
    QTest::newRow("multi-byte compact message")
        << packet << QStringList{compact} << marker << QStringList{compact, "marker"};
    const QByteArray next = ClassroomServerStub::encode(1001, 0, "next");
    // Ten bytes end inside the next packet's 20-byte header. The first message must come out at
    // once, and the second when the remaining bytes arrive.
    QTest::newRow("part of the next packet behind it")
        << packet + next.left(10) << QStringList{compact} << next.mid(10) << QStringList{compact, "next"};
    QTest::newRow("two in one write") << packet + ClassroomServerStub::encode(1001, 0, "b")
                                      << QStringList{compact, "b"} << marker << QStringList{compact, "b", "marker"};
    // A packet without a body still counts as a message: one readMsg with an empty string.
    QTest::newRow("empty body") << ClassroomServerStub::encode(1001, 0, QByteArray()) << QStringList{QString()}
                                << marker << QStringList{QString(), "marker"};
}

void TestLuTCPSocket::pushGivesOneReadMsgOnGuiThread()
{
    QFETCH(QByteArray, wire);
    QFETCH(QStringList, expected);
    QFETCH(QByteArray, rest);
    QFETCH(QStringList, expectedAfterRest);
    // Started once the spies listen: a link-up reported before would be lost.
    const std::unique_ptr<LuTCPSocket> made(LuTCPSocket::createUnstarted(LuTCPSocket::Backups::LongLinkList, nullptr));
    LuTCPSocket &socket = *made;
    QSignalSpy up(&socket, &LuTCPSocket::marsLongLinkStatus);
    socket.start();
    QTRY_COMPARE_WITH_TIMEOUT(up.count(), 1, 20000);
    QTRY_COMPARE(m_server->connectionCount(), 1); // taken at the stub too, before it writes

    QStringList got;
    QList<QThread *> threads;
    connect(&socket, &LuTCPSocket::readMsg, this, [&](const QString &msg) {
        got << msg;
        threads << QThread::currentThread();
    });
    QVERIFY(m_server->sendRaw(wire));
    // Waits for the number of messages first, then compares their texts once.
    QTRY_COMPARE(got.size(), expected.size());
    QCOMPARE(got, expected);
    // Exactly these: the next write shows nothing was split off or held back.
    QVERIFY(m_server->sendRaw(rest));
    QTRY_COMPARE(got.size(), expectedAfterRest.size());
    QCOMPARE(got, expectedAfterRest);
    for (QThread *t : threads)
        QCOMPARE(t, QThread::currentThread());
}

void TestLuTCPSocket::pushOfOtherCommandIsDropped()
{
    // Started once the spies listen: a link-up reported before would be lost.
    const std::unique_ptr<LuTCPSocket> made(LuTCPSocket::createUnstarted(LuTCPSocket::Backups::LongLinkList, nullptr));
    LuTCPSocket &socket = *made;
    QSignalSpy up(&socket, &LuTCPSocket::marsLongLinkStatus);
    QSignalSpy read(&socket, &LuTCPSocket::readMsg);
    socket.start();
    QTRY_COMPARE_WITH_TIMEOUT(up.count(), 1, 20000);
    QTRY_COMPARE(m_server->connectionCount(), 1); // taken at the stub too, before it writes
    // The foreign command goes first on the same connection. Once "ours" has been read, "other"
    // has already been passed over, so its absence needs no extra waiting time.
    QVERIFY(m_server->push("other", 1002));
    QVERIFY(m_server->push("ours", 1001));
    QTRY_COMPARE(read.count(), 1);
    QCOMPARE(read.first().first().toString(), QStringLiteral("ours"));
}

void TestLuTCPSocket::serverStopAndRestart()
{
    // Started once the spies listen: a link-up reported before would be lost.
    const std::unique_ptr<LuTCPSocket> made(LuTCPSocket::createUnstarted(LuTCPSocket::Backups::LongLinkList, nullptr));
    LuTCPSocket &socket = *made;
    QSignalSpy up(&socket, &LuTCPSocket::marsLongLinkStatus);
    socket.start();
    QTRY_COMPARE_WITH_TIMEOUT(states(up), QList<bool>{true}, 20000);

    m_failedAttempts = 0;
    // Refusing has to be on before the connections drop. The first reconnect comes after a pause
    // of about 30 ms and could otherwise succeed.
    QVERIFY(m_server->setRefuseConnections(true));
    m_server->dropConnections();
    QTRY_COMPARE_WITH_TIMEOUT(states(up), (QList<bool>{true, false}), 20000);
    // Failed reconnects are status 4: no further signal.
    QTRY_VERIFY(m_failedAttempts.loadAcquire() >= 3);
    // After at least three failed attempts the list is still true, false: being down is reported
    // once and not per attempt.
    QCOMPARE(states(up), (QList<bool>{true, false}));

    QVERIFY(m_server->setRefuseConnections(false));
    QTRY_COMPARE_WITH_TIMEOUT(states(up), (QList<bool>{true, false, true}), 20000);
    // Dropped connections no longer count, so the rebuilt link is the single one left.
    QTRY_COMPARE(m_server->connectionCount(), 1);
}

// Status 2 gives true, 3 gives false, and the other numbers tried here give no signal. So 2, 3, 2
// becomes true, false, true.
void TestLuTCPSocket::statusNumbers_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QList<bool>>("expected");
    QTest::newRow("connect failed") << QList<int>{4} << QList<bool>{};
    QTest::newRow("idle and connecting") << QList<int>{0, 1} << QList<bool>{};
    QTest::newRow("up, down, up") << QList<int>{2, 3, 2} << QList<bool>{true, false, true};
    QTest::newRow("unknown numbers") << QList<int>{-1, 5, 2001} << QList<bool>{};
}

void TestLuTCPSocket::statusNumbers()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QList<bool>, expected);
    // Keep the real link from reporting anything of its own.
    QVERIFY(m_server->setRefuseConnections(true));
    LuTCPSocket socket;
    QSignalSpy spy(&socket, &LuTCPSocket::marsLongLinkStatus);
    // Calls the callback directly. No event loop turns before the compare, so OnStatus must emit
    // before it returns.
    for (int s : statuses)
        socket.OnStatus(s);
    QCOMPARE(states(spy), expected);
}

void TestLuTCPSocket::malformedPacketRebuildsLink_data()
{
    // The enum travels as an int, which saves declaring a metatype for it.
    QTest::addColumn<int>("kind");
    QTest::newRow("client version 1") << int(ClassroomServerStub::Malformed::BadVersion);
    QTest::newRow("over 1 MiB") << int(ClassroomServerStub::Malformed::TooLong);
    QTest::newRow("header length 24") << int(ClassroomServerStub::Malformed::BadHeaderLength);
}

// The client must answer a packet it cannot accept by dropping the link and connecting again: up,
// down, up, with two connections accepted at the stub.
void TestLuTCPSocket::malformedPacketRebuildsLink()
{
    QFETCH(int, kind);
    // Started once the spies listen: a link-up reported before would be lost.
    const std::unique_ptr<LuTCPSocket> made(LuTCPSocket::createUnstarted(LuTCPSocket::Backups::LongLinkList, nullptr));
    LuTCPSocket &socket = *made;
    QSignalSpy up(&socket, &LuTCPSocket::marsLongLinkStatus);
    QSignalSpy read(&socket, &LuTCPSocket::readMsg);
    socket.start();
    QTRY_COMPARE_WITH_TIMEOUT(up.count(), 1, 20000);
    QTRY_COMPARE(m_server->connectionCount(), 1); // taken at the stub too, before it writes
    QVERIFY(m_server->sendMalformed(ClassroomServerStub::Malformed(kind)));
    QTRY_COMPARE_WITH_TIMEOUT(states(up), (QList<bool>{true, false, true}), 20000);
    QTRY_COMPARE(m_server->acceptedCount(), 2);
    // A message read over the second connection shows that nothing of the malformed packet is left
    // in the receive path.
    QVERIFY(m_server->push("still here"));
    QTRY_COMPARE(read.count(), 1);
    QCOMPARE(read.first().first().toString(), QStringLiteral("still here"));
}

// Registrations sit in the process-wide manager, and a newer socket replaces an older one's. A
// destructor may therefore remove an entry only while it still belongs to that socket.
void TestLuTCPSocket::destructorRemovesItsObservers()
{
    QVERIFY(m_server->setRefuseConnections(true));
    LongLinkManager *manager = LongLinkManager::getInstance();
    auto *older = new LuTCPSocket;
    auto *newer = new LuTCPSocket; // takes over both registrations
    QSignalSpy read(newer, &LuTCPSocket::readMsg);
    QSignalSpy up(newer, &LuTCPSocket::marsLongLinkStatus);
    delete older;
    // The older socket's end must not take the newer one's registrations along.
    manager->OnPush(0, 1001, 0, LinkBuffer("x", 1), LinkBuffer());
    // Status 2 is a link-up, so it must reach the newer socket as one signal. The counts are read
    // at once, without an event loop in between.
    manager->notifyLinkStatus(LongLinkManager::kStateObserverKey, 2);
    QCOMPARE(read.count(), 1);
    QCOMPARE(up.count(), 1);
    delete newer;
    // A late callback finds no entry: no call into a dead or null observer.
    manager->OnPush(0, 1001, 0, LinkBuffer("y", 1), LinkBuffer());
    manager->notifyLinkStatus(LongLinkManager::kStateObserverKey, 3);
}

// An id fills six bytes, lowest first: 456 is 0x01C8 and becomes C8 01 00 00 00 00. Larger numbers
// keep their low 48 bits, so 281474976710657, which is 2^48 + 1, becomes 1. Text that is not
// wholly a number, such as "12a", gives zero, and so does 2^64, which no longer fits 64 bits.
void TestLuTCPSocket::encodeDatagramIds_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QByteArray>("plainIds");
    QTest::newRow("empty ids") << QString() << QString() << QByteArray(12, '\0');
    QTest::newRow("user 123") << "123" << "456" << QByteArray::fromHex("7B0000000000" "C80100000000");
    QTest::newRow("not numbers") << "abc" << "12a" << QByteArray(12, '\0');
    QTest::newRow("low 48 bits only") << "281474976710657" << "18446744073709551615"
                                      << QByteArray::fromHex("010000000000" "FFFFFFFFFFFF");
    QTest::newRow("beyond 64 bits is no number") << "18446744073709551616" << "1"
                                                 << QByteArray::fromHex("000000000000" "010000000000");
}

void TestLuTCPSocket::encodeDatagramIds()
{
    QFETCH(QString, userId);
    QFETCH(QString, lessonId);
    QFETCH(QByteArray, plainIds);
    // encodeDatagram takes the ids from this singleton, so they must be set before the call.
    StudentData::gestance()->m_currentUserId = userId;
    StudentData::gestance()->m_lessonId = lessonId;
    const char k = foldedTestKey();
    const QByteArray frame = encodeDatagram(QString());
    // With an empty text the frame is 2 length bytes, 12 id bytes and a line feed, together 15.
    // The length and the line feed stay unscrambled.
    QCOMPARE(frame.size(), 15);
    QCOMPARE(uchar(frame[0]), uchar(15));
    QCOMPARE(uchar(frame[1]), uchar(0));
    QCOMPARE(frame.mid(2, 12), xorAll(plainIds, k));
    QCOMPARE(frame.right(1), QByteArray("\n"));
}

void TestLuTCPSocket::decodeMiddlePart_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("{\"domain\":\"control\",\"command\":\"enterRoom\"}");
    QTest::newRow("multi-byte") << QStringLiteral("课堂 ✓ 😀");
    QTest::newRow("line feed inside") << QStringLiteral("a\nb");
    QTest::newRow("empty") << QString();
}

void TestLuTCPSocket::decodeMiddlePart()
{
    QFETCH(QString, text);
    StudentData::gestance()->m_currentUserId = QStringLiteral("42");
    StudentData::gestance()->m_lessonId = QStringLiteral("7");
    const QByteArray frame = encodeDatagram(text);
    // Counts bytes, not characters. The multi-byte row has 7 UTF-16 units but 15 UTF-8 bytes, so
    // its frame is 30 bytes long.
    const int n = text.toUtf8().size();
    QCOMPARE(frame.size(), 15 + n);
    // Scrambled with the key of the settings file, not left in the clear.
    QCOMPARE(frame.mid(14, n), xorAll(text.toUtf8(), foldedTestKey()));
    // The text starts at offset 14, behind the length and the ids, and ends before the line feed.
    // The reverse call gets just that slice.
    QCOMPARE(xorScrambleReverse(frame.mid(14, n)), text);
}

// The length field has two bytes and wraps: 70015 - 65536 = 4479, or 0x117F, stored as 7F 11. The
// frame itself is not cut, so for long texts the field alone does not give the real size.
void TestLuTCPSocket::frameLengthKeepsLow16Bits()
{
    const QString text(70000, QLatin1Char('x'));
    const QByteArray frame = encodeDatagram(text);
    QCOMPARE(frame.size(), 70015);
    const int field = uchar(frame[0]) | (uchar(frame[1]) << 8);
    QCOMPARE(field, 70015 % 65536);
    QCOMPARE(xorScrambleReverse(frame.mid(14, 70000)), text);
}

void TestLuTCPSocket::installedKeyIsEightCharacters()
{
    LumoSettings::setFilePath(QString());
    const QByteArray key = MessageScramble::key();
    // Put back before the checks, because a failing QCOMPARE leaves the function at once and the
    // test file would stay switched off.
    LumoSettings::setFilePath(m_dir.filePath(QStringLiteral("lumo.ini")));
    QCOMPARE(key.size(), 8);
    // isLetterOrNumber also accepts letters beyond ASCII, so the range is checked as well.
    for (char c : key)
        QVERIFY(QChar(c).isLetterOrNumber() && uchar(c) < 0x80);
}

// Uses a QCoreApplication: the event loop the signals need, without a display.
QTEST_GUILESS_MAIN(TestLuTCPSocket)
#include "tst_lutcpsocket.moc"
