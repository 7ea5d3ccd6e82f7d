// What the previewer's message layer does with a class message: the room
// entry against the line-protocol stand-in, the server, draw, auth and
// control tables, the sender checks and bad input.
#include "LineServerStub.h"
#include "previewer/link/SocketHandler.h"
#include "previewer/core/StudentData.h"
#include <QJsonDocument>
#include "classroom/core/TemporaryParameter.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using previewer::MessageLayerTiming;
using previewer::PreviewerPageStore;
using previewer::SocketHandler;
using previewer::StudentData;

namespace {
// Serves both as the own id and as the teacher's id, as initTestCase stores it in both places. A
// line sent by kSelf therefore counts as the teacher's.
const QString kSelf = QStringLiteral("10002487");
// The ending that the expected system requests share, closing brace included, so the texts put in
// front of it must leave their outer object open.
const QString kTail = ",\"userId\":\"" + kSelf + "\",\"lessonId\":\"1234\"}";

// Timing for tests: short where a test waits, long where an event would disturb it.
MessageLayerTiming fastTiming()
{
    MessageLayerTiming t;
    t.pumpMs = 10;
    // A full minute keeps automatic reconnects out of the tests, which last far less, so that
    // counts of connections and requests stay exact.
    t.link.reconnectMs = 60000;
    t.link.connectWaitMs = 2000;
    // A fixed name keeps the outcome independent of the network interfaces of the machine that
    // runs the test.
    t.networkName = [] { return QStringLiteral("eth0"); };
    return t;
}

// One inbound line from sender at server time ms.
QString line(const QString &json, const QString &sender = QStringLiteral("0"), const QString &seq = QStringLiteral("3"),
             qint64 ms = 1600000000000)
{
    // With the defaults, {} becomes 3#{0:1600000000000}#{}. Sender "0" stands for the server;
    // tests of sender checks pass a user id instead.
    return seq + "#{" + sender + ":" + QString::number(ms) + "}#" + json;
}

// content is inserted as raw JSON, so callers pass finished text such as {} or ["10"], with the
// quotes of strings included.
QString server(const QString &command, const QString &content)
{
    return "{\"domain\":\"server\",\"command\":\"" + command + "\",\"content\":" + content + "}";
}

// Takes the first argument of each emission in order, so comparing the list also catches repeated
// and swapped codes, which a count would miss.
QList<int> codes(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toInt());
    return out;
}

// Builds a synchronize reply. seq numbers the reply line itself, while the commands inside are
// numbered on their own from firstIndex. With complete set to false the state reads "incomplete",
// and the handler has to ask for more.
QString historyOf(const QStringList &trail, const QString &seq = QStringLiteral("16"), bool complete = true,
                  int firstIndex = 1)
{
    QJsonArray commands;
    // Entries come without their number but with sender and time: {20:1}#{...} at i = 0 becomes
    // 1#{20:1}#{...} when firstIndex is 1.
    for (int i = 0; i < trail.size(); ++i)
        commands.append(QString::number(i + firstIndex) + "#" + trail.at(i));
    const QJsonObject o{{"domain", "server"}, {"command", "synchronize"},
                        {"content", QJsonObject{{"state", complete ? "complete" : "incomplete"}, {"commands", commands}}}};
    return seq + "#{10002487:1522720677947}#" + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A file that cannot be opened gives an empty string and no error here. The callers notice it
// through their checks on the number of rows or lines.
QString fixture(const QString &name)
{
    QFile f(QStringLiteral(LUMO_FIXTURES_DIR "/previewer/messages/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The message lines of a recorded trail (its version line stays out, as the
// trail fetch leaves it out of the history reply).
QStringList recordedLines()
{
    QStringList out;
    for (const QString &l : fixture(QStringLiteral("history.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only lines that contain "domain" are messages. Trimming also removes a carriage return
        // left by files with Windows line ends.
        if (l.contains(QLatin1String("domain")))
            out.append(l.trimmed());
    }
    return out;
}
} // namespace

// Most tests hand text straight to readMessage() and look at the signals and stored state that
// follow; roomEntryAgainstTheStandIn and changeCmdServerStartsAnIdleLink go through a real
// connection. Each test builds its own SocketHandler, but StudentData and TemporaryParameter are
// single instances, so values set in one test reach the next unless init() resets them.
class TestInbound : public QObject
{
    Q_OBJECT
private:
    LineServerStub *m_stub = nullptr;

private slots:
    void initTestCase()
    {
        // Registers the type so that a signal spy can keep a MessageModel argument in a QVariant;
        // the blank page test reads it back with value<MessageModel>().
        qRegisterMetaType<MessageModel>();
        StudentData *d = StudentData::getInstance();
        d->m_selfInfo.userId = kSelf;
        d->m_selfInfo.type = QStringLiteral("TEA");
        d->m_teacher.userId = kSelf;
        d->m_lessonId = QStringLiteral("1234");
        d->m_studentList.clear();
        // One student of each type: "10" is type A and "20" is type B. The enterRoom rows rely on
        // this, since only the type A student's entry gives a code.
        previewer::Student a;
        a.userId = QStringLiteral("10");
        a.type = QStringLiteral("A");
        previewer::Student b;
        b.userId = QStringLiteral("20");
        b.type = QStringLiteral("B");
        d->m_studentList = {a, b};
    }
    void init()
    {
        m_stub = new LineServerStub(this);
        QVERIFY(m_stub->start());
        StudentData *d = StudentData::getInstance();
        d->m_address = LineServerStub::address();
        d->m_port = m_stub->tcpPort();
        d->m_udpPort = m_stub->udpPort();
        d->m_tcpMode = true;
        d->m_usersInRoom.clear();
        // serverCodes sets this to "B" for one of its rows, so the teacher type has to be
        // restored.
        d->m_selfInfo.type = QStringLiteral("TEA");
        TemporaryParameter *t = TemporaryParameter::gestance();
        t->m_ipChangeState = QStringLiteral("N");
        t->m_classFinished = false;
        t->m_inClassroom = false;
        // With this flag or m_classFinished left over from an earlier test, a start of class would
        // not begin from a fresh state.
        t->m_avResumed = false;
        t->m_playSetting = AudioVideoPlaySetting();
        t->m_pagePermission = QStringLiteral("0");
        t->m_brushPermissions.clear();
    }
    // The stub has the test object as its parent and would otherwise live until the end of the
    // run, one more for each row.
    void cleanup()
    {
        delete m_stub;
        m_stub = nullptr;
    }

    // Walks through the whole entry: connect, fetch the history in two parts, ask who is online,
    // become ready. The requests are compared as full texts, so key order and sequence numbers are
    // fixed too.
    void roomEntryAgainstTheStandIn()
    {
        const QString trail = QStringLiteral("{\"domain\":\"draw\",\"command\":\"trail\",\"content\":{\"trail\":[]}}");
        m_stub->setRoom(kSelf, {{"5#{0:1}#" + trail}, {"6#{0:2}#" + trail}}, {kSelf});
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy sync(&h, &SocketHandler::sigEnterOrSync);
        QSignalSpy auth(&h, &SocketHandler::sigAuthtrail);
        QSignalSpy draw(&h, &SocketHandler::sigDrawPage);
        h.link()->newConnect();
        // Entry runs over sockets and timers, so the event loop must turn until the handler is
        // ready. The checks below then see a finished entry.
        QTRY_VERIFY(h.ready());
        // Code 1 comes once and code 2 once, although the history arrived in two replies; the page
        // is likewise drawn a single time.
        QCOMPARE(codes(sync), (QList<int>{1, 2}));
        QCOMPARE(auth.count(), 1);
        QCOMPARE(draw.count(), 1);
        const QStringList requests = m_stub->textsWith("synchronize");
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0), "2#SYSTEM{\"command\":\"synchronize\",\"content\":{\"currentIndex\":\"0\","
                                 "\"includeSelfMsg\":\"1\"},\"domain\":\"system\""
                     + kTail);
        // The next request asks after the last received sequence.
        QCOMPARE(requests.at(1), "3#SYSTEM{\"command\":\"synchronize\",\"content\":{\"currentIndex\":\"1\","
                                 "\"includeSelfMsg\":\"1\"},\"domain\":\"system\""
                     + kTail);
        // Sequence 4 follows the two synchronize requests numbered 2 and 3, so the online question
        // is asked only after the history is there.
        QCOMPARE(m_stub->textsWith("onlineState"),
                 QStringList{"4#SYSTEM{\"command\":\"onlineState\",\"domain\":\"system\"" + kTail});
        // The requests above still carried "1"; the value changes to "0" once the history is
        // loaded.
        QCOMPARE(h.includeSelfMsg(), QStringLiteral("0"));
        // The trails came in different replies but belong to one page, so a second reply must add
        // to what the first one brought.
        QCOMPARE(h.shownPage().msgCount(), 2);
        QVERIFY(h.historyLoaded());
    }

    // Feeds the reply in without a connection. A complete history with no commands must still end
    // in one drawn page and code 2, and the next message in line is the online question.
    void emptyCompleteHistoryShowsTheBlankPage()
    {
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy sync(&h, &SocketHandler::sigEnterOrSync);
        QSignalSpy draw(&h, &SocketHandler::sigDrawPage);
        h.readMessage(historyOf({}));
        QCOMPARE(codes(sync), QList<int>{2});
        QCOMPARE(draw.count(), 1);
        const MessageModel page = draw.at(0).at(0).value<MessageModel>();
        // The page count starts at 1, not 0, so a room without content still has a page to show.
        QCOMPARE(page.getTotalPage(), 1);
        QCOMPARE(page.bgimg, QString());
        QCOMPARE(h.currentCourseware(), QStringLiteral("DEFAULT"));
        QVERIFY(h.inFlightMessage().contains("onlineState"));
    }

    // Each row gives one server message, the user's own type and the exact codes that must follow.
    // An empty list means that the message must pass without a code.
    void serverCodes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("selfType");
        QTest::addColumn<QList<int>>("expected");
        // Being alone in the room gives no code; a second id brings 14, and for a type B user 6 as
        // well, after the 14.
        QTest::newRow("onlineState own id only") << server("onlineState", "[\"" + kSelf + "\"]") << "TEA" << QList<int>{};
        QTest::newRow("onlineState two ids") << server("onlineState", "[\"" + kSelf + "\",\"10\"]") << "TEA"
                                             << QList<int>{14};
        // The second id is a number far beyond any integer type instead of a string. It must still
        // count as a second person in the room.
        QTest::newRow("onlineState with an id of 1e300") << server("onlineState", "[\"" + kSelf + "\",1e300]") << "TEA"
                                                         << QList<int>{14};
        QTest::newRow("onlineState two ids, type B") << server("onlineState", "[\"" + kSelf + "\",\"10\"]") << "B"
                                                     << QList<int>{14, 6};
        QTest::newRow("changeAudio") << server("changeAudio", "{\"supplier\":\"2\",\"videoType\":\"0\"}") << "TEA"
                                     << QList<int>{61};
        QTest::newRow("enterFailed") << server("enterFailed", "{}") << "TEA" << QList<int>{0};
        QTest::newRow("kickOut") << server("kickOut", "{}") << "TEA" << QList<int>{88};
        QTest::newRow("enterRoom of an A student") << server("enterRoom", "{\"userId\":\"10\"}") << "TEA" << QList<int>{3};
        // Both enterRoom rows differ only in the student: "20" is type B, and that entry must stay
        // without a code.
        QTest::newRow("enterRoom of a B student") << server("enterRoom", "{\"userId\":\"20\"}") << "TEA" << QList<int>{};
        QTest::newRow("unknown command") << server("whatever", "{}") << "TEA" << QList<int>{};
    }
    void serverCodes()
    {
        QFETCH(QString, json);
        QFETCH(QString, selfType);
        QFETCH(QList<int>, expected);
        StudentData::getInstance()->m_selfInfo.type = selfType;
        // Starts as true so that the row with only the own id proves that the handler sets it to
        // false, and does not merely find it so.
        TemporaryParameter::gestance()->m_teacherOnline = true;
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy sync(&h, &SocketHandler::sigEnterOrSync);
        h.readMessage(line(json));
        QCOMPARE(codes(sync), expected);
        if (json.contains("onlineState")) {
            // Any onlineState list ends the entry, even one with only the own id; ready() does not
            // depend on others being there.
            QVERIFY(h.ready());
            // The flag follows code 14: true when the list brought it, false when it did not.
            QCOMPARE(TemporaryParameter::gestance()->m_teacherOnline, expected.contains(14));
        }
        if (json.contains("changeAudio")) {
            QCOMPARE(TemporaryParameter::gestance()->m_supplier, QStringLiteral("2"));
            QCOMPARE(TemporaryParameter::gestance()->m_videoType, QStringLiteral("0"));
        }
    }

    // One handler takes five messages with rising sequence numbers, and each must reach its own
    // signal. Both changeCmd lines share a command, so the inner cmd value has to pick between
    // them.
    void serverSignals()
    {
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy timer(&h, &SocketHandler::sigCurrentLessonTimer);
        QSignalSpy way(&h, &SocketHandler::sigChangedWay);
        QSignalSpy page(&h, &SocketHandler::sigChangedPage);
        QSignalSpy exited(&h, &SocketHandler::sigExitRoomIds);
        QSignalSpy dropped(&h, &SocketHandler::sigDroppedRoomIds);
        h.readMessage(line(server("totalTime", "{\"time\":\"2700\"}"), "0", "4"));
        h.readMessage(line(server("changeCmd", "{\"cmd\":\"supplier\",\"data\":\"2\"}"), "0", "5"));
        h.readMessage(line(server("changeCmd", "{\"cmd\":\"page\"}"), "0", "6"));
        h.readMessage(line(server("exitRoom", "{\"userId\":\"" + kSelf + "\"}"), "0", "7"));
        h.readMessage(line(server("disconnect", "{\"userId\":\"10\"}"), "0", "8"));
        // The time arrives as the text "2700" and leaves as a number.
        QCOMPARE(timer.value(0).at(0).toInt(), 2700);
        QCOMPARE(way.value(0).at(0).toString(), QStringLiteral("2"));
        QCOMPARE(page.count(), 1);
        // exitRoom and disconnect both carry a user id but must not be mixed up: the first belongs
        // to sigExitRoomIds, the second to sigDroppedRoomIds.
        QCOMPARE(exited.value(0).at(0).toString(), kSelf);
        QCOMPARE(dropped.value(0).at(0).toString(), QStringLiteral("10"));
    }

    // Media that was playing before the class started has to resume at the place it has reached by
    // now, and only for the first startClass.
    void startClassResumesTheMediaOnce()
    {
        AudioVideoPlaySetting &av = TemporaryParameter::gestance()->m_playSetting;
        av.avType = QStringLiteral("video");
        av.startTime = QStringLiteral("10");
        av.controlType = QStringLiteral("play");
        av.avUrl = QStringLiteral("http://127.0.0.1/a.mp4");
        // The moment, in server milliseconds, to which the start time of 10 seconds belongs. The
        // position to resume at is counted from here.
        av.avTimestamp = 1600000000000;
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy started(&h, &SocketHandler::sigStartClassTimeData);
        QSignalSpy media(&h, &SocketHandler::sigAvUrl);
        QSignalSpy once(&h, &SocketHandler::sigOneStartClass);
        h.readMessage(line(server("startClass", "{\"totalTime\":\"120\"}"), "0", "4", 1600000030500));
        // A second startClass still passes on its total time, hence two emissions of started, but
        // it must not restart the media or repeat sigOneStartClass.
        h.readMessage(line(server("startClass", "{\"totalTime\":\"121\"}"), "0", "5", 1600000090500));
        QCOMPARE(started.count(), 2);
        QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("120"));
        QCOMPARE(media.count(), 1);
        // The message came 30500 ms after the media's time stamp. That is 30 whole seconds, added
        // to the start time of 10, which gives 40.
        QCOMPARE(media.at(0).at(1).toString(), QStringLiteral("40"));
        QCOMPARE(once.count(), 1);
        QVERIFY(TemporaryParameter::gestance()->m_inClassroom);
        QVERIFY(h.acknowledged());
        QVERIFY(h.pagesInitialised());
    }

    // The last entry decides: 3.1 gives true and 2.9 gives false, whatever the first entry says. A
    // version without a dot gives false as well.
    void deviceInfos_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<bool>("status");
        QTest::newRow("last 3.1") << "[{\"userId\":\"1\",\"appVersion\":\"2.9\"},{\"userId\":\"2\",\"appVersion\":\"3.1\"}]"
                                  << 1 << true;
        QTest::newRow("last 2.9") << "[{\"userId\":\"1\",\"appVersion\":\"3.1\"},{\"userId\":\"2\",\"appVersion\":\"2.9\"}]"
                                  << 1 << false;
        // With one element no signal is sent, so the false in this row is never compared; it only
        // fills the column.
        QTest::newRow("one element") << "[{\"userId\":\"1\",\"appVersion\":\"3.1\"}]" << 0 << false;
        QTest::newRow("no dot") << "[{\"userId\":\"1\"},{\"userId\":\"2\",\"appVersion\":\"3\"}]" << 1 << false;
    }
    void deviceInfos()
    {
        QFETCH(QString, entries);
        QFETCH(int, emitted);
        QFETCH(bool, status);
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy spy(&h, &SocketHandler::sigStudentAppversion);
        h.readMessage(line(server("deviceInfos", entries)));
        QCOMPARE(spy.count(), emitted);
        if (emitted)
            QCOMPARE(spy.at(0).at(0).toBool(), status);
    }

    // The message names another server while the handler has no connection yet. The handler must
    // store the new port, connect there and enter the room.
    void changeCmdServerStartsAnIdleLink()
    {
        StudentData::getInstance()->m_port = 1;
        SocketHandler h(nullptr, fastTiming());
        // Set by hand so that the last check can show that moving to another server takes it back.
        h.setReady(true);
        h.readMessage(line(server("changeCmd", "{\"cmd\":\"server\",\"data\":\"127.0.0.1\",\"port\":\""
                                                   + QString::number(m_stub->tcpPort()) + "\"}")));
        QCOMPARE(StudentData::getInstance()->m_port, int(m_stub->tcpPort()));
        QTRY_COMPARE(m_stub->acceptedCount(), 1);
        QTRY_VERIFY(!m_stub->textsWith("enterRoom").isEmpty());
        // The entry after a change of server carries the flag "C".
        QVERIFY(m_stub->textsWith("enterRoom").first().contains("\"flag\":\"C\""));
        QVERIFY(!h.ready());
    }

    // Sends the draw commands one after another to a single handler, so the checks build on each
    // other: counts of lines and messages include what earlier commands left.
    void drawTable()
    {
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy line_(&h, &SocketHandler::sigDrawLine);
        QSignalSpy page(&h, &SocketHandler::sigDrawPage);
        QSignalSpy column(&h, &SocketHandler::sigSynColumn);
        QSignalSpy answer(&h, &SocketHandler::sigAnalysisQuestionAnswer);
        const QString trail = QStringLiteral("{\"domain\":\"draw\",\"command\":\"trail\",\"content\":{}}");
        const QString polygon = QStringLiteral("{\"domain\":\"draw\",\"command\":\"polygon\",\"content\":{}}");
        const QString ellipse = QStringLiteral("{\"domain\":\"draw\",\"command\":\"ellipse\",\"content\":{}}");
        h.readMessage(line(trail, "10", "4"));
        h.readMessage(line(polygon, "10", "5"));
        h.readMessage(line(ellipse, "10", "6"));
        QCOMPARE(line_.count(), 3);
        // The drawing text is handed on unchanged, so the receiver gets the same JSON that was
        // sent.
        QCOMPARE(line_.at(1).at(0).toString(), polygon);
        // Live drawing adds to the shown page line by line and must not cause a redraw of the
        // whole page.
        QCOMPARE(page.count(), 0);
        QCOMPARE(h.shownPage().msgCount(), 3);
        h.readMessage(line("{\"domain\":\"draw\",\"command\":\"question\",\"content\":{}}", "10", "7"));
        QVERIFY(PreviewerPageStore::questionButton(h.shownPage()));
        // 4294967296 is 2 to the power of 32, one more than 32 bits can hold. A lesson id cut to
        // 32 bits would arrive as 0.
        h.readMessage(line("{\"domain\":\"draw\",\"command\":\"questionAnswer\",\"lessonId\":4294967296,"
                           "\"content\":{\"questionId\":\"q\",\"planId\":\"p\",\"columnId\":\"c\"}}",
                           "10", "8"));
        // The question turned the page's button on, and the answer must turn it off again.
        QVERIFY(!PreviewerPageStore::questionButton(h.shownPage()));
        QCOMPARE(answer.value(0).at(0).value<long>(), 4294967296L);
        // answerPicture must count neither as a line nor as a column; the counts below, 1 and 3,
        // would show it.
        h.readMessage(line("{\"domain\":\"draw\",\"command\":\"answerPicture\",\"content\":{}}", "10", "9"));
        h.readMessage(line("{\"domain\":\"draw\",\"command\":\"columns\",\"content\":{\"planId\":\"1\",\"columnId\":\"2\"}}",
                           "10", "10"));
        QCOMPARE(column.count(), 1);
        QCOMPARE(column.at(0).at(1).toString(), QStringLiteral("2"));
        // Clearing empties the page's message list but sends no line of its own, so the line count
        // stays at 3.
        h.readMessage(line("{\"domain\":\"draw\",\"command\":\"clear\",\"content\":{}}", "10", "11"));
        QCOMPARE(h.shownPage().msgCount(), 0);
        QCOMPARE(line_.count(), 3);
    }

    // Requests come from students and are taken from them, while grants count only from the
    // teacher, whose id is kSelf. The sender column tells the ignored rows from the accepted ones.
    void authTable_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("pagePermissionBefore");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("gotoPageRequest") << "gotoPageRequest" << "10" << "" << "10" << "0" << QList<int>{8};
        QTest::newRow("exitRequest") << "exitRequest" << "10" << "" << "10" << "0" << QList<int>{10};
        QTest::newRow("finishReq") << "finishReq" << "10" << "" << "10" << "0" << QList<int>{50};
        QTest::newRow("enterRoomRequest") << "enterRoomRequest" << "20" << "" << "20" << "0" << QList<int>{11};
        QTest::newRow("own enterRoom granted") << "enterRoom" << kSelf << "1" << kSelf << "0" << QList<int>{66};
        QTest::newRow("own enterRoom refused") << "enterRoom" << kSelf << "0" << kSelf << "0" << QList<int>{67};
        QTest::newRow("enterRoom from a student: ignored") << "enterRoom" << kSelf << "1" << "10" << "0" << QList<int>{};
        // The teacher is the sender, but the grant names user "10", so it must have no effect on
        // the own state.
        QTest::newRow("enterRoom of another user") << "enterRoom" << "10" << "1" << kSelf << "0" << QList<int>{};
        QTest::newRow("own exit granted") << "exit" << kSelf << "1" << kSelf << "0" << QList<int>{63};
        // The refusal here is "2" instead of "0": for an exit, that value too leads to the refused
        // code.
        QTest::newRow("own exit refused") << "exit" << kSelf << "2" << kSelf << "0" << QList<int>{64};
        QTest::newRow("gotoPage granted") << "gotoPage" << kSelf << "1" << kSelf << "0" << QList<int>{70};
        QTest::newRow("gotoPage refused") << "gotoPage" << kSelf << "0" << kSelf << "0" << QList<int>{71};
        // The same refusal gives 72 instead of 71 when the permission was "1" before, so the
        // handler must compare with the old value before it stores the new one.
        QTest::newRow("gotoPage taken back") << "gotoPage" << kSelf << "0" << kSelf << "1" << QList<int>{72};
        QTest::newRow("gotoPage from a student: ignored") << "gotoPage" << kSelf << "1" << "10" << "0" << QList<int>{};
    }
    void authTable()
    {
        QFETCH(QString, command);
        QFETCH(QString, user);
        QFETCH(QString, auth);
        QFETCH(QString, sender);
        QFETCH(QString, pagePermissionBefore);
        QFETCH(QList<int>, expected);
        TemporaryParameter *t = TemporaryParameter::gestance();
        // Has to be set before the message is read, because the code for a refused gotoPage
        // depends on it.
        t->m_pagePermission = pagePermissionBefore;
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy sync(&h, &SocketHandler::sigEnterOrSync);
        QSignalSpy userIds(&h, &SocketHandler::sigSendUserId);
        h.readMessage(line("{\"domain\":\"auth\",\"command\":\"" + command + "\",\"content\":{\"userId\":\"" + user
                               + "\",\"auth\":\"" + auth + "\"}}",
                           sender));
        QCOMPARE(codes(sync), expected);
        // The suffix covers gotoPageRequest, exitRequest and enterRoomRequest; finishReq is
        // spelled differently and has to be named.
        if (command.endsWith("Request") || command == "finishReq") {
            QCOMPARE(userIds.value(0).at(0).toString(), user);
            // Page and entry requests keep their user in fields of their own, while exitRequest
            // and finishReq share m_exitRequestUserId.
            const QString stored = command == "gotoPageRequest" ? t->m_pageRequestUserId
                : command == "enterRoomRequest"                 ? t->m_enterRequestUserId
                                                                : t->m_exitRequestUserId;
            QCOMPARE(stored, user);
        }
        // An accepted gotoPage stores the new permission, also when it is a refusal. The row with
        // an empty expected list was ignored and must leave the old value.
        if (command == "gotoPage")
            QCOMPARE(t->m_pagePermission, expected.isEmpty() ? pagePermissionBefore : auth);
        if (expected == QList<int>{66})
            QVERIFY(t->m_inClassroom);
    }

    // The same grant is sent twice, first by student "20" and then by the teacher; only the second
    // may change anything.
    void controlOfDrawingRights()
    {
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy trail(&h, &SocketHandler::sigAuthtrail);
        const QString grant = "{\"domain\":\"auth\",\"command\":\"control\",\"content\":{\"userId\":\"10\",\"auth\":\"1\"}}";
        h.readMessage(line(grant, "20", "4"));
        QCOMPARE(trail.count(), 0);
        h.readMessage(line(grant, kSelf, "5"));
        QCOMPARE(trail.count(), 1);
        // The right is kept in two places, in the handler and in the shared parameters, and both
        // have to agree.
        QCOMPARE(h.authByUser().value("10"), QStringLiteral("1"));
        QCOMPARE(TemporaryParameter::gestance()->m_brushPermissions.value("10"), QStringLiteral("1"));
        QCOMPARE(TemporaryParameter::gestance()->m_lastPermissionUserId, QStringLiteral("10"));
        // In the history too, only the teacher's grants count.
        h.readMessage(historyOf({"{20:1}#{\"domain\":\"auth\",\"command\":\"control\",\"content\":{\"userId\":\"20\","
                                 "\"auth\":\"1\"}}"},
                                "17"));
        QVERIFY(!h.authByUser().contains("20"));
    }

    // One message after another on one handler, with the order of signals checked across different
    // signals.
    void controlTable()
    {
        SocketHandler h(nullptr, fastTiming());
        // Separate spies cannot show which of two signals came first, so the three connections
        // write into one common list.
        QList<QString> order;
        connect(&h, &SocketHandler::sigZoomInOut, this,
                [&order](double x, double y, double r) { order.append(QStringLiteral("zoom %1 %2 %3").arg(x).arg(y).arg(r)); });
        connect(&h, &SocketHandler::sigOffsetY, this, [&order](double y) { order.append(QStringLiteral("offset %1").arg(y)); });
        connect(&h, &SocketHandler::sigEnterOrSync, this, [&order](int c) { order.append(QStringLiteral("code %1").arg(c)); });
        QSignalSpy camera(&h, &SocketHandler::sigUserIdCameraMicrophone);
        QSignalSpy ended(&h, &SocketHandler::sigStudentEndClass);
        QSignalSpy pointer(&h, &SocketHandler::sigPointerPosition);
        QSignalSpy media(&h, &SocketHandler::sigAvUrl);
        // Only offsetY is sent. The missing values must come out as 0 for x and 1 for the ratio,
        // and the zoom has to precede the offset.
        h.readMessage(line("{\"domain\":\"control\",\"command\":\"zoomInOutX\",\"content\":{\"offsetY\":\"0.25\"}}", "10", "4"));
        h.readMessage(line("{\"domain\":\"control\",\"command\":\"settinginfo\",\"content\":{\"userId\":\"10\",\"infos\":"
                           "{\"camera\":\"0\",\"microphone\":\"1\",\"ishideapp\":\"1\"}}}",
                           "10", "5"));
        QCOMPARE(order, (QList<QString>{"zoom 0 0.25 1", "offset 0.25", "code 52", "code 68"}));
        QCOMPARE(camera.value(0), (QList<QVariant>{"10", "0", "1"}));
        // The pair holds camera first and microphone second, the same order as in the signal.
        QCOMPARE(StudentData::getInstance()->m_userStatus.value("10"), qMakePair(QString("0"), QString("1")));
        // X is a JSON number and Y a string; both forms must give the same kind of value.
        h.readMessage(line("{\"domain\":\"control\",\"command\":\"cursor\",\"content\":{\"X\":0.5,\"Y\":\"0.75\"}}", "10", "6"));
        QCOMPARE(pointer.value(0), (QList<QVariant>{0.5, 0.75}));
        h.readMessage(line("{\"domain\":\"control\",\"command\":\"avControl\",\"content\":{\"avType\":\"audio\","
                           "\"startTime\":\"3\",\"controlType\":\"stop\",\"avUrl\":\"u\"}}",
                           "10", "7"));
        QCOMPARE(media.value(0), (QList<QVariant>{"audio", "3", "stop", "u"}));
        h.readMessage(line("{\"domain\":\"control\",\"command\":\"finishClass\",\"content\":{}}", "10", "8"));
        // The message content is empty, so the id can only come from the sender in the line's
        // header.
        QCOMPARE(ended.value(0).at(0).toString(), QStringLiteral("10"));
        QVERIFY(TemporaryParameter::gestance()->m_classFinished);
        TemporaryParameter::gestance()->m_classFinished = false;
    }

    // The message table of tests/fixtures/previewer/messages/codes.txt: every
    // domain's room codes as the board receives them.
    void messageFixtures_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QList<int>>("expected");
        const QStringList rows = fixture(QStringLiteral("codes.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A missing file gives no rows at all, and without this check the table would be empty and
        // nothing would be tested.
        QVERIFY(rows.size() > 10);
        for (const QString &row : rows) {
            if (row.startsWith(QLatin1Char('#')))
                continue;
            // Empty cells are kept on purpose: a row whose message gives no code ends in a tab and
            // an empty fourth cell, which still counts towards the four.
            const QStringList cells = row.split(QLatin1Char('\t'));
            QCOMPARE(cells.size(), 4);
            QList<int> expected;
            // Here empty parts are dropped, so that an empty cell means no codes and not a single
            // 0.
            for (const QString &c : cells.at(3).split(QLatin1Char(','), Qt::SkipEmptyParts))
                expected.append(c.toInt());
            QString sender = cells.at(1);
            // The own id is written as {self} in the table, so the fixture need not be changed
            // when kSelf changes.
            sender.replace(QLatin1String("{self}"), kSelf);
            QString json = cells.at(2);
            json.replace(QLatin1String("{self}"), kSelf);
            QTest::newRow(qPrintable(cells.at(0))) << sender << json << expected;
        }
    }
    void messageFixtures()
    {
        QFETCH(QString, sender);
        QFETCH(QString, json);
        QFETCH(QList<int>, expected);
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy sync(&h, &SocketHandler::sigEnterOrSync);
        h.readMessage(line(json, sender));
        QCOMPARE(codes(sync), expected);
    }

    // The recorded lesson of tests/fixtures/previewer/messages/history.txt,
    // however the server cuts the reply: the same pages, rights, start of
    // class and media, the page drawn once and code 2 once.
    void recordedHistory_data()
    {
        QTest::addColumn<int>("batch");
        QTest::newRow("one reply") << 100;
        QTest::newRow("batches of four") << 4;
        QTest::newRow("one line a batch") << 1;
    }
    void recordedHistory()
    {
        QFETCH(int, batch);
        const QStringList lines = recordedLines();
        QCOMPARE(lines.size(), 10);
        TemporaryParameter *t = TemporaryParameter::gestance();
        // init() does not reset this field, so a value from the row before could hide a start time
        // that was not read.
        t->m_classStartTime.clear();
        SocketHandler h(nullptr, fastTiming());
        QSignalSpy sync(&h, &SocketHandler::sigEnterOrSync);
        QSignalSpy draw(&h, &SocketHandler::sigDrawPage);
        int seq = 16;
        for (int i = 0; i < lines.size(); i += batch) {
            // For batches of four, i is 0, 4 and 8. Only at 8 does i + batch, 12, reach the ten
            // lines, so only the third reply is marked complete.
            const bool last = i + batch >= lines.size();
            // The command numbers run on across the replies through i + 1, while each reply takes
            // the next sequence from 16 upwards.
            h.readMessage(historyOf(lines.mid(i, batch), QString::number(seq++), last, i + 1));
            if (!last)
                QVERIFY(h.inFlightMessage().contains("\"currentIndex\":\"" + QString::number(seq - 1) + "\""));
        }
        // Code 2 and the drawing wait for the complete reply, so even ten parts give one of each.
        QCOMPARE(codes(sync), QList<int>{2});
        QCOMPARE(draw.count(), 1);
        QVERIFY(h.historyLoaded());
        // Both trails on the blank page the courseware took over, one more on its second page.
        QCOMPARE(h.pages().pages("d7").size(), 4);
        QCOMPARE(h.pages().pages("d7").at(0).msgCount(), 2);
        // The blank page sits at index 0 and moves the courseware's pictures up by one, so the
        // third picture is at index 3 and the second page at index 2.
        QCOMPARE(h.pages().pages("d7").at(3).bgimg, QStringLiteral("http://127.0.0.1/d7/3.png"));
        QCOMPARE(h.pages().pages("d7").at(2).msgCount(), 1);
        // The plan's two columns, the last one shown.
        QCOMPARE(h.pages().pages("4294967297|1").size(), 3);
        QCOMPARE(h.pages().pages("4294967297|2").size(), 2);
        QCOMPARE(h.currentCourseware(), QStringLiteral("4294967297|2"));
        // Only the teacher's grant counts.
        QCOMPARE(h.authByUser().value("10"), QStringLiteral("1"));
        QVERIFY(!h.authByUser().contains("20"));
        QCOMPARE(t->m_brushPermissions.value("10"), QStringLiteral("1"));
        QCOMPARE(t->m_classStartTime, QStringLiteral("1522720604000"));
        // The media's time stamp comes from the recorded line, not from the time of reading,
        // because the later resume position is counted from it.
        QCOMPARE(t->m_playSetting.avTimestamp, Q_INT64_C(1522720608000));
        QCOMPARE(t->m_playSetting.avUrl, QStringLiteral("http://127.0.0.1/media/a.mp4"));
        QCOMPARE(t->m_playSetting.controlType, QStringLiteral("play"));
        QVERIFY(h.inFlightMessage().contains("onlineState"));
    }

    // Lines that are broken, have the wrong types or hold values out of range. None has an
    // expected code, because badInput checks only that the handler stays in a valid state.
    void badInput_data()
    {
        QTest::addColumn<QString>("json");
        // The text breaks off after a comma, so parsing fails. The token is there so that badInput
        // can search the log for it.
        QTest::newRow("not JSON") << "{\"token\":\"tok-secret-123456\",";
        QTest::newRow("array") << "[1,2,3]";
        QTest::newRow("content of the wrong type") << server("onlineState", "{\"a\":1}");
        QTest::newRow("commands not an array") << server("synchronize", "{\"state\":\"complete\",\"commands\":\"x\"}");
        QTest::newRow("command lines without #") << server("synchronize", "{\"state\":\"complete\",\"commands\":[\"abc\",7]}");
        QTest::newRow("courware without urls") << "{\"domain\":\"draw\",\"command\":\"courware\",\"content\":{\"docId\":\"9\",\"urls\":[]}}";
        QTest::newRow("lessonPlan without columns") << "{\"domain\":\"draw\",\"command\":\"lessonPlan\",\"content\":{\"planId\":\"1\",\"columns\":[]}}";
        QTest::newRow("column naming no list")
            << "{\"domain\":\"draw\",\"command\":\"column\",\"content\":{\"planId\":\"7\",\"columnId\":\"8\"}}";
        // 99999999999 is beyond a 32-bit integer, whose largest value is 2147483647, so the page
        // number cannot simply be converted and used.
        QTest::newRow("huge page") << "{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"99999999999\"}}";
        QTest::newRow("negative page") << "{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"-7\"}}";
        QTest::newRow("deviceInfos not objects") << server("deviceInfos", "[1,\"a\",null]");
        // 1e300 fits no integer type, and converting such a double directly is undefined in C++.
        // It appears as plan id, column id and question id.
        QTest::newRow("1e300 in a lesson plan") << "{\"domain\":\"draw\",\"command\":\"lessonPlan\",\"content\":{\"planId\":1e300,"
                                                   "\"columns\":[{\"columnId\":-1e300,\"questions\":[1e300,2.5]}]}}";
    }
    void badInput()
    {
        QFETCH(QString, json);
        QStringList log;
        // A message handler is a plain function pointer, so the lambda cannot capture the local
        // log. The static pointer gives it a way there and is set anew for each row.
        static QStringList *sink = nullptr;
        sink = &log;
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { sink->append(m); });
        SocketHandler h(nullptr, fastTiming());
        h.readMessage(line(json, "10", "4"));
        // Has to come before the first check: a failing check leaves the function, and the handler
        // would then write into a log that no longer exists.
        qInstallMessageHandler(nullptr);
        // The page index must stay within the list. qMax covers an empty list, for which only
        // index 0 is accepted.
        QVERIFY(h.currentPage() >= 0 && h.currentPage() < qMax(1, h.pages().pageCount()));
        QVERIFY(h.shownPage().getTotalPage() >= 1);
        // What the sender wrote must not reach the log, even when the line could not be parsed.
        for (const QString &l : qAsConst(log))
            QVERIFY2(!l.contains("tok-secret-123456"), qPrintable(l));
        // The line that is not JSON must be reported exactly once; the other rows have no such
        // demand.
        if (QByteArray(QTest::currentDataTag()) == "not JSON")
            QCOMPARE(log.filter("SocketHandler::parseMsg::error").size(), 1);
        // Created only now, so codes from the bad line are not counted. The kickOut that follows
        // proves that the handler still works.
        QSignalSpy next(&h, &SocketHandler::sigEnterOrSync);
        h.readMessage(line(server("kickOut", "{}"), "0", "5"));
        QCOMPARE(codes(next), QList<int>{88});
    }
};

// Runs without a GUI application, so tests added here cannot open windows.
QTEST_GUILESS_MAIN(TestInbound)
#include "tst_inbound.moc"
