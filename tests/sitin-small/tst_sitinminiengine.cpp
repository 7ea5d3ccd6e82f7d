// The observer's message engine: the small-group engine with the sit-in's
// rules, on a fake link with a clock the test moves, its history side on the
// room stand-in's HTTP port.
#include "ClassroomRoomStub.h"
#include "FakeTransport.h"
#include "LongLinkManager.h"
#include "classroom/core/LuTCPSocket.h"
#include "LumoSettings.h"
#include "SitinMiniProfile.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include "sitin-small/sitin_small/SocketHandler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString kSelf = QStringLiteral("3001");
const QString kTeacher = QStringLiteral("2002");
const QString kStudentA = QStringLiteral("1003");
const QString kStudentB = QStringLiteral("1004");

// Builds a message as the room would send it. A zero sn and an empty content leave their keys out
// altogether, so in("finish", kTeacher) has neither. The object keeps its keys sorted, which puts
// "v" last in the text; commandsOfTheObserver() relies on that to splice in more.
QString in(const QString &cmd, const QString &uid, const QJsonObject &content = QJsonObject(), qint64 sn = 0)
{
    QJsonObject o{{"cmd", cmd}, {"uid", uid}, {"lid", "9001"}, {"v", 1}};
    if (sn)
        o.insert("sn", sn);
    if (!content.isEmpty())
        o.insert("content", content);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object gives an empty object, so a wrong message shows up as a failed
// comparison of its fields.
QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Reduces a document to what the tests compare: the image of a courseware page, or "blank" for
// another page, in page order.
QStringList looks(const QList<MessageModel> &pages)
{
    QStringList out;
    for (const MessageModel &p : pages)
        out.append(p.isCourseware ? p.bgimg : QStringLiteral("blank"));
    return out;
}

// The first argument of each emission in the order raised, so that a test checks both the values
// and their sequence.
QList<int> codes(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.first().toInt());
    return out;
}
} // namespace

// The engine's timers are set too long to fire during a test. A test moves m_clock and calls
// pump() and resendCheck() itself, and pushes incoming messages through m_link, so each step
// happens exactly where it is written.
class TestSitinMiniEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void linkAddresses();
    void enterRoomAndResends();
    void nothingBeforeTheFirstLinkUp();
    void acknowledgements_data();
    void acknowledgements();
    void ackReleasesByNumber();
    void ownEntryAndHistory();
    void otherEntries_data();
    void otherEntries();
    void docAndPage();
    void commandsOfTheObserver();
    void mediaBeforeAndAfterTheHistory();
    void historyReplies_data();
    void historyReplies();
    void historyCounters();
    void messagesDuringTheHistoryWait();
    void finishFromTheTeacher();
    void goPageOfTheObserver();
    void linkDrops_data();
    void linkDrops();
    void badInput_data();
    void badInput();

private:
    void make();
    // Calls the engine's slot by name. Engine and test share a thread, so it runs before
    // invokeMethod() returns. A renamed slot would still compile and only give a warning at run
    // time.
    void pump() { QMetaObject::invokeMethod(m_engine.get(), "sendMessage"); }
    void resendCheck() { QMetaObject::invokeMethod(m_engine.get(), "reSendMessage"); }
    // Link up, the room entry sent and echoed.
    void enter()
    {
        // The link-up queues the join and the pump sends it; without a sent message, last() below
        // would read an empty list. The list is cleared before the echo goes back, so afterwards
        // it holds only what the echo set off, such as "synFin" and "hb". The history fetch is
        // over when push() returns.
        m_link.link(true);
        pump();
        const QString entry = m_link.sent.last();
        m_link.sent.clear();
        m_link.push(entry);
    }
    QStringList sentCmds() const { return m_link.cmds(); }

    QTemporaryDir m_dir;
    ClassroomRoomStub m_room;
    // Declared before m_engine, which holds a pointer to it: members are destroyed in reverse
    // order, so the engine goes first.
    FakeTransport m_link;
    std::unique_ptr<sitin_small::SocketHandler> m_engine;
    // Moved forward by the tests and never set back, so a test may count on differences but not on
    // the value itself.
    qint64 m_clock = 1700000000000;
    int m_exits = 0;
    QStringList m_fileLookups;
};

void TestSitinMiniEngine::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    QVERIFY(m_room.startHistory());
    // The history port is a setting: here the stand-in's.
    const QString ini = m_dir.filePath("lumo.ini");
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[SitIn]\nhistoryPort=%1\n").arg(m_room.historyPort()).toUtf8());
    // Closed before the settings are pointed at the file, so that the port is on disk and not
    // still in the write buffer.
    f.close();
    LumoSettings::setFilePath(ini);
}

void TestSitinMiniEngine::init()
{
    m_room.http().clearRequests();
    m_room.setHistory(QJsonArray());
    m_room.http().setDelay(QStringLiteral("/socks/sync"), 0);
    make();
}

void TestSitinMiniEngine::cleanup()
{
    m_engine.reset();
}

void TestSitinMiniEngine::make()
{
    // Also called in the middle of a test to get a fresh engine. The old one has to go before the
    // shared lesson data changes, and before the sent list is cleared, so that nothing it does on
    // the way out is counted for the new one.
    m_engine.reset();
    m_link.sent.clear();
    m_exits = 0;
    m_fileLookups.clear();
    StudentData *sd = StudentData::gestance();
    sd->m_currentUserId = kSelf;
    sd->m_self = Student();
    sd->m_liveroomId = QStringLiteral("9001");
    sd->m_lessonId = QStringLiteral("9001");
    // Expected again in two places: as "tk" in the room entry and in the TOKEN header of the
    // history request.
    sd->m_token = QStringLiteral("tok-very-secret");
    sd->m_appVersion = QStringLiteral("2.4.001");
    sd->m_osName = QStringLiteral("Debian GNU/Linux 12");
    sd->m_deviceInfo = QStringLiteral("x86_64");
    sd->m_address = QStringLiteral("127.0.0.1");
    // The launch data's HTTP port is not the history's.
    sd->m_httpPort = 1;
    sd->m_teacher.userId = kTeacher;
    // The types matter in otherEntries(): the entry of a type A student is announced, that of a
    // type B student is not.
    Student a;
    a.userId = kStudentA;
    a.type = QStringLiteral("A");
    Student b;
    b.userId = kStudentB;
    b.type = QStringLiteral("B");
    sd->m_student = {b, a};
    sd->m_usersInRoom.clear();
    sd->m_rewardCount.clear();
    TemporaryParameter *tp = TemporaryParameter::gestance();
    tp->m_classStarted = false;
    tp->m_coursewarePageIndex.clear();
    tp->m_networkName = QStringLiteral("wlan0");
    // The one server of the launch data.
    tp->m_serverAddressItems.clear();
    sd->m_tcpPort = 5122;

    SocketHandlerTiming timing;
    // An hour, so none of these timers fires by itself during a test.
    timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
    // Read anew at each call, so moving m_clock takes effect in the running engine.
    timing.now = [this] { return m_clock; };
    // The longest wait for a history reply. It keeps the "silence" row short, and it must stay
    // above the 200 ms delay of messagesDuringTheHistoryWait(), or that reply would come too late.
    timing.syncTimeoutMs = 400;
    m_engine = std::make_unique<sitin_small::SocketHandler>(nullptr, &m_link, timing);
    SocketHandlerServices services;
    // Counts the request instead of ending the test program.
    services.endOwnProcess = [this] { ++m_exits; };
    // Notes each id asked for and answers with a URL that ends in it, so a test can tell which
    // file was looked up and how often.
    services.cloudDiskFileInfo = [this](const QString &fileId) {
        m_fileLookups.append(fileId);
        return QJsonObject{{"result", "success"}, {"data", QJsonObject{{"fileUrl", "http://127.0.0.1/" + fileId}}}};
    };
    m_engine->setServices(services);
}

void TestSitinMiniEngine::linkAddresses()
{
    ClassroomServerStub server;
    QVERIFY(server.start());
    TemporaryParameter *tp = TemporaryParameter::gestance();
    // The entry without an address stays in the list as an empty string, so the others keep their
    // positions; a missing port does not matter for this list.
    tp->m_serverAddressItems = {QVariantMap{{"ip", "A"}, {"port", "5122"}}, QVariantMap{{"port", "5122"}},
                                QVariantMap{{"ip", "B"}}};
    // A second source of addresses, filled to show that it is not used when the socket is told to
    // take the server address items: "X" must not appear in the result.
    tp->m_longLinkIpList = QJsonArray{"X"};
    StudentData *sd = StudentData::gestance();
    sd->m_address = QStringLiteral("127.0.0.1");
    // Only the low 16 bits reach the link.
    sd->m_tcpPort = server.port() + 65536;
    QSignalSpy connected(&server, &ClassroomServerStub::clientConnected);
    QList<QByteArray> bodies;
    connect(&server, &ClassroomServerStub::packetReceived, this, [&bodies](const ClassroomServerStub::Packet &p) {
        // The link may carry packets of other kinds; only message bodies are kept for the
        // comparison.
        if (p.commandId == ClassroomServerStub::kMessageCmd)
            bodies.append(p.body);
    });
    LuTCPSocket link(nullptr, LuTCPSocket::Backups::ServerAddressItems);
    QCOMPARE(LongLinkManager::getInstance()->backupIpList(), (std::vector<std::string>{"A", "", "B"}));
    QTRY_VERIFY_WITH_TIMEOUT(!connected.isEmpty(), 10000);

    // Plain UTF-8 both ways, nothing added.
    const QString text = QStringLiteral("{\"cmd\":\"trail\",\"content\":{\"t\":\"画\"}}");
    QSignalSpy received(&link, &MessageTransport::readMsg);
    link.sendMsg(text);
    QTRY_VERIFY_WITH_TIMEOUT(!bodies.isEmpty(), 10000);
    QCOMPARE(bodies.last(), text.toUtf8());
    QVERIFY(server.push(text.toUtf8()));
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 10000);
    QCOMPARE(received.first().first().toString(), text);
    tp->m_serverAddressItems.clear();
}

void TestSitinMiniEngine::enterRoomAndResends()
{
    m_link.link(true);
    pump();
    QCOMPARE(m_link.sent.size(), 1);
    const QJsonObject entry = parse(m_link.sent.first());
    QCOMPARE(entry.value("cmd").toString(), QStringLiteral("enterRoom"));
    // The entry has number 0 and takes none from the counter, so the first trail after it gets 1.
    QCOMPARE(entry.value("sn").toInt(), 0);
    QCOMPARE(entry.value("lid").toVariant().toLongLong(), 9001);
    QCOMPARE(entry.value("uid").toVariant().toLongLong(), 3001);
    QCOMPARE(entry.value("v").toInt(), 1);
    const QJsonObject content = entry.value("content").toObject();
    // The complete key list in sorted order: an added or a missing field fails here.
    QCOMPARE(content.keys(), QStringList({"appVersion", "deviceInfo", "plat", "sysInfo", "tk", "userType"}));
    QCOMPARE(content.value("tk").toString(), QStringLiteral("tok-very-secret"));
    QCOMPARE(content.value("userType").toString(), QStringLiteral("STU"));
    QCOMPARE(content.value("plat").toString(), QStringLiteral("S"));

    // Resent at every check from 2000 ms on: the send time is not renewed.
    m_clock += 1999;
    resendCheck();
    QCOMPARE(m_link.sent.size(), 1);
    m_clock += 1;
    resendCheck();
    QCOMPARE(m_link.sent.size(), 2);
    m_clock += 500;
    resendCheck();
    QCOMPARE(m_link.sent.size(), 3);
    QCOMPARE(m_link.sent.at(2), m_link.sent.at(0));
    // The echo ends it.
    m_link.push(m_link.sent.first());
    m_link.sent.clear();
    m_clock += 5000;
    resendCheck();
    // Looks for the entry alone, because other messages set off by the echo may rightly be resent
    // by now.
    QVERIFY(!sentCmds().contains("enterRoom"));
}

void TestSitinMiniEngine::nothingBeforeTheFirstLinkUp()
{
    // Queued while the link has never been up: neither the pump nor the resend check may send it.
    m_engine->sendLocalMessage(m_engine->sendTrail(QJsonObject{{"pts", QJsonArray{1, 2}}}), true, false);
    pump();
    m_clock += 3000;
    resendCheck();
    QVERIFY(m_link.sent.isEmpty());
    // The first link-up drops it; the join goes first, and a new link-up replaces it in flight.
    m_link.link(true);
    pump();
    QCOMPARE(sentCmds(), QStringList({"enterRoom"}));
    // The first join is still unanswered at this point. The new one takes its place, so two joins
    // have gone out in all but none is left waiting, and the early trail is in neither the sent
    // list nor the queue.
    m_link.link(true);
    pump();
    QCOMPARE(sentCmds(), QStringList({"enterRoom", "enterRoom"}));
    QVERIFY(m_engine->queued().isEmpty());
}

void TestSitinMiniEngine::acknowledgements_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<bool>("acked");
    // These are acknowledged by command name, whatever the content; even a command the engine does
    // not know gets its answer.
    for (const char *cmd : {"trail", "doc", "page", "operation", "av", "auth", "muteAll", "zoom", "reward", "roll",
                            "responder", "timer", "startClass", "usersStatus", "exitRoom", "playAnimation", "unknown"})
        QTest::newRow(cmd) << cmd << true;
    for (const char *cmd : {"hb", "enterRoom", "enterFailed", "kickOut", "finish", "point"})
        QTest::newRow(cmd) << cmd << false;
}

void TestSitinMiniEngine::acknowledgements()
{
    QFETCH(QString, cmd);
    QFETCH(bool, acked);
    enter();
    m_link.sent.clear();
    // Leaves 7 as the last non-zero number received. Its own acknowledgement is cleared, so that
    // only the one for the tested command can be found.
    m_link.push(in("roll", kTeacher, QJsonObject(), 7));
    m_link.sent.clear();
    // sn 0: the acknowledgement repeats the last non-zero number.
    m_link.push(in(cmd, kStudentB, QJsonObject{{"x", 1}}, 0));
    // The anchors ask for the whole word; a plain filter would accept any command that contains
    // "ack".
    const QStringList acks = sentCmds().filter(QRegularExpression("^ack$"));
    QCOMPARE(acks.size(), acked ? 1 : 0);
    if (acked) {
        const QJsonObject ack = parse(m_link.sent.at(sentCmds().indexOf("ack")));
        QCOMPARE(ack.value("sn").toInt(), 0);
        // The acknowledgement itself has number 0; the number it confirms is inside the content.
        QCOMPARE(ack.value("content").toObject(), (QJsonObject{{"rwnd", 1}, {"sn", 7}}));
    }
}

void TestSitinMiniEngine::ackReleasesByNumber()
{
    enter();
    // Take the numbers up to 12.
    for (int i = 0; i < 11; ++i)
        m_engine->sendTrail(QJsonObject{{"pts", QJsonArray{i}}});
    const QString twelve = m_engine->sendTrail(QJsonObject{{"pts", QJsonArray{12}}});
    QCOMPARE(parse(twelve).value("sn").toInt(), 12);
    m_engine->sendLocalMessage(twelve, true, false);
    pump();
    QCOMPARE(m_engine->inFlight(), twelve);
    // A number that is not the waiting one releases nothing. As 1 is also the first digit of 12, a
    // comparison by the start of the text would fail here.
    m_link.push(in("ack", QString(), QJsonObject{{"rwnd", 1}, {"sn", 1}}));
    QCOMPARE(m_engine->inFlight(), twelve);
    m_link.push(in("ack", QString(), QJsonObject{{"rwnd", 1}, {"sn", 12}}));
    QVERIFY(m_engine->inFlight().isEmpty());
}

void TestSitinMiniEngine::ownEntryAndHistory()
{
    // One stroke of the teacher waits in the history; after the replay it must be on the first
    // page of the default document.
    m_room.setHistory(QJsonArray{in("trail", kTeacher, QJsonObject{{"dockId", "000000"}, {"pageId", "0"}}, 3)});
    QSignalSpy enterOrSync(m_engine.get(), &SocketHandler::sigEnterOrSync);
    enter();
    // Raised in this order during the single push of the echo: 1, then 201, which belongs to the
    // first join alone, then 2 once the history step is done.
    QCOMPARE(codes(enterOrSync), QList<int>({1, 201, 2}));
    const QList<HttpStub::Request> requests = m_room.historyRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().header("TOKEN"), QByteArray("tok-very-secret"));
    // The whole body is compared, with the ids as strings and synMn at 0.
    QCOMPARE(parse(QString::fromUtf8(requests.first().body)),
             (QJsonObject{{"includeSelf", 1}, {"lid", "9001"}, {"synMn", 0}, {"uid", "3001"}}));
    // The history is confirmed first. The one heartbeat belongs to element 0 of the replay;
    // historyCounters() shows the later ones.
    QCOMPARE(sentCmds(), QStringList({"synFin", "hb"}));
    QCOMPARE(m_engine->pages("DEFAULT").first().getMsgs().size(), 1);
    // A second join: no second 201.
    enterOrSync.clear();
    enter();
    QCOMPARE(codes(enterOrSync), QList<int>({1, 2}));
}

void TestSitinMiniEngine::otherEntries_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("announced");
    QTest::newRow("a student of type A") << "enterRoom" << kStudentA << QList<int>{3} << kStudentA;
    QTest::newRow("a student of type B") << "enterRoom" << kStudentB << QList<int>{} << "";
    QTest::newRow("refused entry") << "enterFailed" << "0" << QList<int>{0} << "";
    QTest::newRow("kicked out") << "kickOut" << "0" << QList<int>{80} << "";
}

void TestSitinMiniEngine::otherEntries()
{
    QFETCH(QString, cmd);
    QFETCH(QString, uid);
    QFETCH(QList<int>, codes);
    QFETCH(QString, announced);
    // The join is sent but not echoed, so it is still in flight when the message under test
    // arrives; the "enterFailed" row needs that. The spies come afterwards and see nothing of the
    // link-up.
    m_link.link(true);
    pump();
    QSignalSpy enterOrSync(m_engine.get(), &SocketHandler::sigEnterOrSync);
    QSignalSpy userIds(m_engine.get(), &SocketHandler::sigSendUserId);
    // Has to be announced before the push. It also makes the test fail if the engine does not
    // print this message.
    if (cmd == "kickOut")
        QTest::ignoreMessage(QtDebugMsg, "SocketHandler::handleMessage 账号在其他地方登录 被迫下线");
    m_link.push(in(cmd, uid));
    // The fetched variable hides the helper of the same name, hence the leading colons.
    QCOMPARE(::codes(enterOrSync), codes);
    QCOMPARE(userIds.size(), announced.isEmpty() ? 0 : 1);
    if (!announced.isEmpty())
        QCOMPARE(userIds.first().first().toString(), announced);
    // A refused entry releases the join.
    if (cmd == "enterFailed")
        QVERIFY(m_engine->inFlight().isEmpty());
}

void TestSitinMiniEngine::docAndPage()
{
    enter();
    m_link.push(in("trail", kTeacher, QJsonObject{{"dockId", "000000"}, {"pageId", "0"}}, 1));
    m_link.push(in("doc", kTeacher, QJsonObject{{"dockId", "D1"}, {"urls", QJsonArray{"a", "b"}}, {"pageNo", 0}}, 2));
    // A document gets a blank page in front of its images, so two urls make three pages. Opened
    // with pageNo 0, it shows index 1, the first image.
    QCOMPARE(looks(m_engine->pages("D1")), QStringList({"blank", "a", "b"}));
    QCOMPARE(m_engine->currentPage(), 1);
    // In a "page" message the number is the index itself and is held within the document: with
    // three pages, 99 becomes 2 and -4 becomes 0.
    m_link.push(in("page", kTeacher, QJsonObject{{"type", 1}, {"pageNo", 99}}, 3));
    QCOMPARE(m_engine->currentPage(), 2);
    m_link.push(in("page", kTeacher, QJsonObject{{"type", 1}, {"pageNo", -4}}, 4));
    QCOMPARE(m_engine->currentPage(), 0);
    m_link.push(in("page", kTeacher, QJsonObject{{"type", 1}, {"pageNo", 2}}, 5));
    // Another document, then back: the stored page, not the message's.
    m_link.push(in("doc", kTeacher, QJsonObject{{"dockId", "D2"}, {"urls", QJsonArray{"c"}}, {"pageNo", 0}}, 6));
    QCOMPARE(m_engine->currentDockId(), QStringLiteral("D2"));
    QCOMPARE(m_engine->currentPage(), 1);
    // D1 was left at index 2. Coming back with pageNo 0 must not lead to index 1 as it did on the
    // first opening.
    m_link.push(in("doc", kTeacher, QJsonObject{{"dockId", "D1"}, {"urls", QJsonArray{"a", "b"}}, {"pageNo", 0}}, 7));
    QCOMPARE(m_engine->currentDockId(), QStringLiteral("D1"));
    QCOMPARE(m_engine->currentPage(), 2);
    // Type 2 inserts a blank page after the current one; type 3 on a courseware page only refuses.
    QSignalSpy refused(m_engine.get(), &SocketHandler::sigIsCourseWare);
    // The current page is image "b", so the removal is refused and all three pages stay.
    m_link.push(in("page", kTeacher, QJsonObject{{"type", 3}}, 8));
    QCOMPARE(refused.size(), 1);
    QCOMPARE(m_engine->pages("D1").size(), 3);
    m_link.push(in("page", kTeacher, QJsonObject{{"type", 1}, {"pageNo", 0}}, 9));
    // Index 0 is current, so the new page goes in at index 1 and becomes the current one; "a" and
    // "b" move up to 2 and 3.
    m_link.push(in("page", kTeacher, QJsonObject{{"type", 2}}, 10));
    QCOMPARE(looks(m_engine->pages("D1")), QStringList({"blank", "blank", "a", "b"}));
    QCOMPARE(m_engine->currentPage(), 1);
}

void TestSitinMiniEngine::commandsOfTheObserver()
{
    enter();
    QSignalSpy mute(m_engine.get(), &SocketHandler::sigMuteChange);
    QSignalSpy teacherOnline(m_engine.get(), &SocketHandler::sigTeaOnline);
    QSignalSpy begin(m_engine.get(), &SocketHandler::sigClassBegin);
    QSignalSpy cleared(m_engine.get(), &SocketHandler::sigClearScreen);
    QSignalSpy responder(m_engine.get(), &SocketHandler::sigStartResponder);
    QSignalSpy trophy(m_engine.get(), &SocketHandler::sigTrophy);

    m_link.push(in("muteAll", kTeacher, QJsonObject{{"ret", 1}}, 1));
    QCOMPARE(mute.size(), 1);
    // The message names nobody; the engine adds the observer's own id and passes on "ret" as the
    // second value.
    QCOMPARE(mute.first().at(0).toString(), kSelf);
    QCOMPARE(mute.first().at(1).toInt(), 1);

    // "startClass" only hands on the class time (the window joins the channel
    // on it); "playAnimation" is acknowledged, nothing else.
    QSignalSpy classTime(m_engine.get(), &SocketHandler::sigStartClassTimeData);
    m_link.push(in("startClass", kTeacher, QJsonObject{{"totalTime", 120}}, 2));
    m_link.push(in("playAnimation", kTeacher, QJsonObject{{"dockId", "D"}, {"pageId", "0"}, {"step", 1}}, 3));
    QCOMPARE(classTime.size(), 1);
    QCOMPARE(classTime.first().first().toString(), QStringLiteral("120"));
    // Handing on the time must not start the class here: no begin signal, no cleared screen and
    // the started flag still off.
    QCOMPARE(begin.size(), 0);
    QCOMPARE(cleared.size(), 0);
    QVERIFY(!TemporaryParameter::gestance()->m_classStarted);
    QVERIFY(m_engine->animations().isEmpty());

    // "usersStatus": the room set from two entries on; the window is asked to
    // show the people again (a roster that kept a dropped student in stays wrong).
    StudentData *sd = StudentData::gestance();
    QSignalSpy syncs(m_engine.get(), &SocketHandler::sigEnterOrSync);
    // The helper takes only an object as content, while this command carries an array, so the
    // array is put in as text after "v", the last key. With a single entry the list is ignored,
    // although it says that 1003 is online.
    m_link.push(in("usersStatus", "0", QJsonObject(), 4).replace("\"v\":1", "\"v\":1,\"content\":[{\"uid\":\"1003\",\"isOnline\":1}]"));
    QVERIFY(!sd->m_usersInRoom.contains(kStudentA));
    QCOMPARE(syncs.size(), 0);
    // Three entries are enough: 1003 and 2002 are online and enter the set, 3001 is reported
    // offline and stays out.
    m_link.push(in("usersStatus", "0", QJsonObject(), 5)
                    .replace("\"v\":1", "\"v\":1,\"content\":[{\"uid\":\"1003\",\"isOnline\":1},{\"uid\":\"2002\","
                                        "\"isOnline\":1},{\"uid\":\"3001\",\"isOnline\":0}]"));
    QVERIFY(sd->m_usersInRoom.contains(kStudentA));
    QVERIFY(sd->m_usersInRoom.contains(kTeacher));
    QVERIFY(!sd->m_usersInRoom.contains(kSelf));
    // The teacher's presence changes the set without the teacher's own signal; one sync signal
    // with code 4 stands for the whole list.
    QCOMPARE(teacherOnline.size(), 0);
    QCOMPARE(syncs.size(), 1);
    QCOMPARE(syncs.first().first().toInt(), 4);

    m_link.push(in("responder", kTeacher, QJsonObject{{"type", 1}}, 6));
    QCOMPARE(responder.size(), 1);
    // The content sent had no user id: the engine puts the sender's into what it hands on.
    QCOMPARE(responder.first().first().toJsonObject().value("userId").toString(), kTeacher);
    m_link.push(in("reward", kTeacher, QJsonObject{{"uid", kStudentA}}, 7));
    QCOMPARE(trophy.size(), 1);

    QSignalSpy auth(m_engine.get(), &SocketHandler::sigAuthChange);
    QSignalSpy roll(m_engine.get(), &SocketHandler::sigStartRandomSelectView);
    QSignalSpy timer(m_engine.get(), &SocketHandler::sigResetTimerView);
    // Lacks "video" and is dropped whole, with no change for the rights it does contain. The next
    // message adds that field and is accepted.
    m_link.push(in("auth", kTeacher, QJsonObject{{"uid", kStudentA}, {"up", 1}, {"trail", 1}, {"audio", 0}}, 8));
    QCOMPARE(auth.size(), 0);
    m_link.push(in("auth", kTeacher, QJsonObject{{"uid", kStudentA}, {"up", 1}, {"trail", 1}, {"audio", 0}, {"video", 1}}, 9));
    QCOMPARE(auth.size(), 1);
    QCOMPARE(auth.first().at(0).toString(), kStudentA);
    m_link.push(in("roll", kTeacher, QJsonObject{{"type", 1}, {"name", "Ann"}}, 10));
    m_link.push(in("timer", kTeacher, QJsonObject{{"type", 1}, {"time", 60}}, 11));
    QCOMPARE(roll.size(), 1);
    QCOMPARE(timer.size(), 1);

    // "operation" 2 takes the sender's last stroke, 1 all of the sender's.
    const QJsonObject onBlank{{"dockId", "000000"}, {"pageId", "0"}};
    // Strokes by the teacher, student B and the teacher. Type 2 takes the teacher's second one and
    // leaves two; type 1 then takes the teacher's other one and leaves that of B.
    m_link.push(in("trail", kTeacher, onBlank, 12));
    m_link.push(in("trail", kStudentB, onBlank, 13));
    m_link.push(in("trail", kTeacher, onBlank, 14));
    m_link.push(in("operation", kTeacher, QJsonObject{{"type", 2}}, 15));
    QCOMPARE(m_engine->pages("DEFAULT").first().getMsgs().size(), 2);
    m_link.push(in("operation", kTeacher, QJsonObject{{"type", 1}}, 16));
    QCOMPARE(m_engine->pages("DEFAULT").first().getMsgs().size(), 1);

    // The observer's own answer has no name.
    const QJsonObject answer = parse(m_engine->sendResponder(1, 0));
    QCOMPARE(answer.value("cmd").toString(), QStringLiteral("responder"));
    QCOMPARE(answer.value("content").toObject(), (QJsonObject{{"type", 1}, {"time", 0}}));
}

void TestSitinMiniEngine::mediaBeforeAndAfterTheHistory()
{
    // All three are in the history, but only the media state is shown after the replay; a past
    // roll call or timer must not open again on a late join.
    m_room.setHistory(QJsonArray{in("av", kTeacher, QJsonObject{{"flag", 1}, {"time", 30}, {"dockId", "F1"}}, 2),
                                 in("roll", kTeacher, QJsonObject{{"type", 1}}, 3),
                                 in("timer", kTeacher, QJsonObject{{"type", 1}}, 4)});
    QSignalSpy av(m_engine.get(), &SocketHandler::sigPlayAv);
    QSignalSpy roll(m_engine.get(), &SocketHandler::sigStartRandomSelectView);
    QSignalSpy timer(m_engine.get(), &SocketHandler::sigResetTimerView);
    enter();
    QCOMPARE(av.size(), 1);
    QCOMPARE(roll.size(), 0);
    QCOMPARE(timer.size(), 0);
    QJsonObject shown = av.first().first().toJsonObject();
    QCOMPARE(shown.value("fileUrl").toString(), QStringLiteral("http://127.0.0.1/F1"));
    // The engine renames what it passes on: "flag" arrives as flagState and "time" as playTimeSec,
    // next to the URL from the file lookup.
    QCOMPARE(shown.value("flagState").toInt(), 1);
    QCOMPARE(shown.value("playTimeSec").toInt(), 30);

    // After the history: at once, with the file's details.
    m_link.push(in("av", kTeacher, QJsonObject{{"flag", 0}, {"time", 45}, {"dockId", "F2"}}, 5));
    QCOMPARE(av.size(), 2);
    shown = av.last().first().toJsonObject();
    QCOMPARE(shown.value("fileUrl").toString(), QStringLiteral("http://127.0.0.1/F2"));
    QCOMPARE(shown.value("flagState").toInt(), 0);
    QCOMPARE(shown.value("playTimeSec").toInt(), 45);
    // Without flag, time or dockId: ignored.
    m_link.push(in("av", kTeacher, QJsonObject{{"time", 45}, {"dockId", "F3"}}, 6));
    m_link.push(in("av", kTeacher, QJsonObject{{"flag", 1}, {"dockId", "F3"}}, 7));
    m_link.push(in("av", kTeacher, QJsonObject{{"flag", 1}, {"time", 45}}, 8));
    QCOMPARE(av.size(), 2);
    QCOMPARE(m_fileLookups, QStringList({"F1", "F2"}));
}

void TestSitinMiniEngine::historyReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("replayed");
    // The elements of "msgs" are strings that contain JSON, not objects, so the array's text has
    // its inner quotes escaped.
    const QByteArray stroke = QJsonDocument(QJsonArray{in("trail", kTeacher, QJsonObject{{"dockId", "000000"}}, 2)})
                                  .toJson(QJsonDocument::Compact);
    QTest::newRow("code 0 with data") << ("{\"code\":0,\"data\":{\"msgs\":" + stroke + "}}") << true;
    QTest::newRow("code 1") << ("{\"code\":1,\"data\":{\"msgs\":" + stroke + "}}") << false;
    QTest::newRow("no data") << QByteArray("{\"code\":0}") << false;
    QTest::newRow("no code") << ("{\"data\":{\"msgs\":" + stroke + "}}") << false;
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << false;
    // An empty reply stands for a server that never answers; the engine then goes on after the 400
    // ms set in make().
    QTest::newRow("silence") << QByteArray() << false;
}

void TestSitinMiniEngine::historyReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, replayed);
    if (reply.isEmpty())
        m_room.setHistoryNeverAnswer();
    else
        m_room.setHistoryBody(reply);
    QSignalSpy rights(m_engine.get(), &SocketHandler::sigAuthtrail);
    QSignalSpy drawn(m_engine.get(), &SocketHandler::sigDrawPage);
    QSignalSpy enterOrSync(m_engine.get(), &SocketHandler::sigEnterOrSync);
    enter();
    // The confirmation goes out only for a history that was really replayed; with the other
    // replies the default document stays without strokes.
    QCOMPARE(sentCmds().contains("synFin"), replayed);
    QCOMPARE(m_engine->pages("DEFAULT").first().getMsgs().size(), replayed ? 1 : 0);
    // The join completes either way.
    QCOMPARE(rights.size(), 1);
    QVERIFY(!drawn.isEmpty());
    QCOMPARE(codes(enterOrSync), QList<int>({1, 201, 2}));
    m_room.setHistory(QJsonArray());
}

void TestSitinMiniEngine::historyCounters()
{
    QJsonArray msgs;
    // The strokes carry numbers 1 to 250, well above the 40 given below, so the test can tell
    // which of the two the engine keeps.
    for (int i = 0; i < 250; ++i)
        msgs.append(in("trail", kTeacher, QJsonObject{{"dockId", "000000"}, {"i", i}}, i + 1));
    // Two elements that are not strings. They are passed over without stopping the replay: 252
    // elements, 250 strokes.
    msgs.insert(10, 42);
    msgs.insert(11, QJsonObject{{"cmd", "trail"}});
    m_room.setHistory(msgs, 57, 40);
    enter();
    // synFin, then a heartbeat after elements 0, 100 and 200.
    QCOMPARE(sentCmds(), QStringList({"synFin", "hb", "hb", "hb"}));
    QCOMPARE(m_engine->pages("DEFAULT").first().getMsgs().size(), 250);
    // Taken from the reply's mn, not from the strokes, whose highest number is 250. The reply's sn
    // of 57 moves the engine's own counter, so its next message is number 58.
    QCOMPARE(m_engine->lastRecvSn(), 40);
    QCOMPARE(parse(m_engine->sendTrail(QJsonObject{{"pts", QJsonArray{1}}})).value("sn").toInt(), 58);

    // sn 0: neither the counter nor mn.
    make();
    // With sn 0 the mn of 90 is ignored as well, so a fresh engine stays at 0 and its first
    // message is number 1.
    m_room.setHistory(QJsonArray(), 0, 90);
    enter();
    QCOMPARE(m_engine->lastRecvSn(), 0);
    QCOMPARE(parse(m_engine->sendTrail(QJsonObject{{"pts", QJsonArray{1}}})).value("sn").toInt(), 1);
}

void TestSitinMiniEngine::messagesDuringTheHistoryWait()
{
    m_room.setHistory(QJsonArray{in("doc", kTeacher, QJsonObject{{"dockId", "D1"}, {"urls", QJsonArray{"a", "b"}}}, 2)});
    // Long enough for the two timers below to fire during the wait, short enough to stay under the
    // 400 ms limit.
    m_room.http().setDelay(QStringLiteral("/socks/sync"), 200);
    m_link.link(true);
    pump();
    const QString entry = m_link.sent.last();
    // Arrives while the engine waits for the history: applied after the replay.
    QTimer::singleShot(50, this, [this] { m_link.push(in("page", kTeacher, QJsonObject{{"type", 1}, {"pageNo", 2}}, 3)); });
    // Both timers are set before the push, which does not return until the replay is done. They
    // can fire meanwhile because the engine keeps handling events while it waits.
    QTimer::singleShot(60, this, [this, entry] { m_link.push(entry); });
    QSignalSpy enterOrSync(m_engine.get(), &SocketHandler::sigEnterOrSync);
    m_link.push(entry);
    QCOMPARE(m_engine->currentDockId(), QStringLiteral("D1"));
    // The replay opens D1 with no page given. Index 2 can only come from the message that was held
    // back; applied on arrival, it would have met a document not yet opened.
    QCOMPARE(m_engine->currentPage(), 2);
    // The second echo arrived during the wait: one fetch at a time.
    QTRY_COMPARE(m_room.historyRequests().size(), 2);
    // The second echo runs through the same steps after the first has ended, so the two sequences
    // do not mix, and 201 is not repeated.
    QCOMPARE(codes(enterOrSync), QList<int>({1, 201, 2, 1, 2}));
}

void TestSitinMiniEngine::finishFromTheTeacher()
{
    enter();
    // Sets up what the teacher's finish has to undo: a started class and the teacher in the room.
    TemporaryParameter::gestance()->m_classStarted = true;
    StudentData::gestance()->addUserInRoom(kTeacher);
    QSignalSpy exits(m_engine.get(), &SocketHandler::sigExitRoomIds);
    // Another participant's finish ends nothing.
    m_link.push(in("finish", kStudentA));
    // The exit signal does come for this student as well, which is why two are counted further
    // down, but there is no answer and no pending end.
    QVERIFY(!sentCmds().contains("finish"));
    QVERIFY(!m_engine->exitPending());
    m_link.sent.clear();
    m_link.push(in("finish", kTeacher));
    QCOMPARE(sentCmds(), QStringList({"finish"}));
    QVERIFY(!StudentData::gestance()->m_usersInRoom.contains(kTeacher));
    QVERIFY(!TemporaryParameter::gestance()->m_classStarted);
    QCOMPARE(exits.size(), 2);
    QCOMPARE(exits.last().first().toString(), kTeacher);
    // Nothing in flight: it keeps running; the next release ends it.
    QCOMPARE(m_exits, 0);
    const QString trail = m_engine->sendTrail(QJsonObject{{"pts", QJsonArray{1}}});
    m_engine->sendLocalMessage(trail, true, false);
    pump();
    m_link.push(in("ack", QString(), QJsonObject{{"rwnd", 1}, {"sn", parse(trail).value("sn").toInt()}}));
    QCOMPARE(m_exits, 1);
}

void TestSitinMiniEngine::goPageOfTheObserver()
{
    enter();
    m_link.push(in("doc", kTeacher, QJsonObject{{"dockId", "D1"}, {"urls", QJsonArray{"a", "b"}}}, 1));
    m_link.sent.clear();
    // Before the class: a local turn, nothing sent.
    m_engine->goPage(2);
    QCOMPARE(m_engine->currentPage(), 2);
    // D1 has pages 0 to 2. A turn past the end is ignored, not moved to the last page.
    m_engine->goPage(3);
    QCOMPARE(m_engine->currentPage(), 2);
    QVERIFY(m_link.sent.isEmpty());
    // After the start: only a redraw.
    TemporaryParameter::gestance()->m_classStarted = true;
    QSignalSpy drawn(m_engine.get(), &SocketHandler::sigDrawPage);
    m_engine->goPage(0);
    QCOMPARE(m_engine->currentPage(), 2);
    QCOMPARE(drawn.size(), 1);
    // A turn might have been queued without being sent yet; pumping once more shows that the queue
    // holds nothing.
    pump();
    QVERIFY(m_link.sent.isEmpty());
}

void TestSitinMiniEngine::linkDrops_data()
{
    // d: the link dropped, u: it came up, S: the class starts, s: it is over.
    QTest::addColumn<QString>("reports");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<bool>("flagInverted");
    const QString show = QStringLiteral("showAutoChangeIpview");
    const QString success = QStringLiteral("autoChangeIpSuccess");
    const QString fail = QStringLiteral("autoChangeIpFail");
    QTest::newRow("two drops and a link-up") << "ddu" << 0 << 0 << QStringList() << false;
    // The third drop announces a change of address and the link-up after it reports success; two
    // drops alone report nothing.
    QTest::newRow("third drop") << "dddu" << 0 << 0 << QStringList{show, success} << false;
    // The count goes on across the link-up: drops four to six make the second change, and the
    // sixth turns the flag over. No success follows, because the row ends with the link down.
    QTest::newRow("sixth drop inverts the flag") << "ddduddd" << 0 << 0 << QStringList{show, success, show} << true;
    // Twelve drops: the third and sixth are shown and succeed at the next link-up, while the ninth
    // and twelfth are shown and reported as failed at once. The link-up after the ninth still adds
    // a success.
    QTest::newRow("ninth and twelfth fail") << "ddduddduddduddd" << 0 << 0
                                            << QStringList{show, success, show, success, show, fail, success, show, fail}
                                            << true;
    QTest::newRow("class started: drops never switch") << "Sdddddd" << 0 << 0 << QStringList() << false;
    // One drop during the class and two after it make three, so a change is shown.
    QTest::newRow("class started: one drop still counts") << "Sdsdd" << 0 << 0 << QStringList{show} << false;
    // The second drop during the class sets the count back to zero, and the two after it are not
    // enough.
    QTest::newRow("class started: the second drop resets") << "Sddsdd" << 0 << 0 << QStringList() << false;
    // This row and the next two find the limits: a loss of 5 or a delay of 51 clears the count at
    // each report during the class, so only the two later drops remain. A loss of 4 with a delay
    // of 50 still lets the first drop count.
    QTest::newRow("class started, loss 5: every report resets") << "Sdsdd" << 5 << 0 << QStringList() << false;
    QTest::newRow("class started, delay 51: every report resets") << "Sdsdd" << 0 << 51 << QStringList() << false;
    QTest::newRow("class started, loss 4 and delay 50") << "Sdsdd" << 4 << 50 << QStringList{show} << false;
}

void TestSitinMiniEngine::linkDrops()
{
    QFETCH(QString, reports);
    QFETCH(int, lost);
    QFETCH(int, delay);
    QFETCH(QStringList, results);
    QFETCH(bool, flagInverted);
    StudentData *sd = StudentData::gestance();
    // A known start value, so that an inversion shows as false at the end.
    sd->m_socketFlag = true;
    sd->m_currentServerLost = lost;
    sd->m_currentServerDelay = delay;
    TemporaryParameter *tp = TemporaryParameter::gestance();
    tp->m_endLessonRequested = false;
    tp->m_ipChangeState.clear();
    QSignalSpy changes(m_engine.get(), &SocketHandler::autoChangeIpResult);
    for (const QChar r : reports) {
        if (r == QLatin1Char('S') || r == QLatin1Char('s')) {
            tp->m_classStarted = r == QLatin1Char('S');
            continue;
        }
        // Both characters left at this point are link reports: "u" is up, "d" is down.
        m_link.link(r == QLatin1Char('u'));
        // Nothing stops the pump: the room entry of each link-up goes out.
        pump();
    }
    QStringList seen;
    for (const QList<QVariant> &args : changes)
        seen.append(args.first().toString());
    QCOMPARE(seen, results);
    QCOMPARE(sd->m_socketFlag, !flagInverted);
    QCOMPARE(tp->m_ipChangeState, results.isEmpty() ? QString() : QStringLiteral("C"));
    // Each link-up sends exactly one room entry and a drop sends none, whatever the class state or
    // the count.
    QCOMPARE(sentCmds().count(QStringLiteral("enterRoom")), reports.count(QLatin1Char('u')));
    // After the end of the lesson nothing changes.
    tp->m_endLessonRequested = true;
    changes.clear();
    // Six drops are twice what a change needs, so silence here comes from the end of the lesson
    // and not from too low a count.
    for (int i = 0; i < 6; ++i)
        m_link.link(false);
    QVERIFY(changes.isEmpty());
    // make() does not reset this flag, nor the loss and delay values below, so they would
    // otherwise carry over into later tests.
    tp->m_endLessonRequested = false;
    tp->m_classStarted = false;
    sd->m_currentServerLost = sd->m_currentServerDelay = 0;
}

void TestSitinMiniEngine::badInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("not JSON") << "{\"cmd\":";
    QTest::newRow("cmd a number") << "{\"cmd\":5,\"uid\":\"2002\",\"sn\":9}";
    QTest::newRow("uid a number") << "{\"cmd\":\"page\",\"uid\":2002,\"sn\":9,\"content\":{\"type\":1,\"pageNo\":1}}";
    QTest::newRow("content not an object") << "{\"cmd\":\"page\",\"uid\":\"2002\",\"sn\":9,\"content\":[1]}";
    // Far outside the range of an int. Unlike 99 in docAndPage(), it must not be moved to the last
    // page: the message is dropped and the page stays at 1.
    QTest::newRow("huge page") << "{\"cmd\":\"page\",\"uid\":\"2002\",\"sn\":9,\"content\":{\"type\":1,\"pageNo\":1e300}}";
    // One below the smallest 32-bit int, so a careless conversion could wrap round to a large
    // positive page.
    QTest::newRow("negative page") << "{\"cmd\":\"page\",\"uid\":\"2002\",\"sn\":9,\"content\":{\"type\":1,\"pageNo\":-2147483649}}";
    QTest::newRow("doc without urls") << "{\"cmd\":\"doc\",\"uid\":\"2002\",\"sn\":9,\"content\":{\"dockId\":\"D9\"}}";
}

void TestSitinMiniEngine::badInput()
{
    QFETCH(QString, text);
    enter();
    m_link.push(in("doc", kTeacher, QJsonObject{{"dockId", "D1"}, {"urls", QJsonArray{"a", "b"}}}, 1));
    // Index 1 lies between the first and the last page, so a wrong jump in either direction would
    // be noticed.
    m_link.push(in("page", kTeacher, QJsonObject{{"type", 1}, {"pageNo", 1}}, 2));
    m_link.sent.clear();
    m_link.push(text);
    // A document without pages is a new blank document; nothing else moves.
    if (!text.contains(QLatin1String("D9"))) {
        QCOMPARE(m_engine->currentDockId(), QStringLiteral("D1"));
        QCOMPARE(m_engine->currentPage(), 1);
    }
    // Holds for the D9 row too: opening another document must leave the pages of D1 alone.
    QCOMPARE(m_engine->pages("D1").size(), 3);
    // It keeps working.
    m_link.push(in("doc", kTeacher, QJsonObject{{"dockId", "D1"}, {"urls", QJsonArray{"a", "b"}}}, 10));
    m_link.push(in("page", kTeacher, QJsonObject{{"type", 1}, {"pageNo", 2}}, 11));
    // Shows that the engine still takes commands after the bad message; in the D9 row this also
    // checks the way back to the earlier document.
    QCOMPARE(m_engine->currentDockId(), QStringLiteral("D1"));
    QCOMPARE(m_engine->currentPage(), 2);
}

QTEST_MAIN(TestSitinMiniEngine)
#include "tst_sitinminiengine.moc"
