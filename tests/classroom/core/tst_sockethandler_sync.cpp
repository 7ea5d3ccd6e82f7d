// The room history on entry: the request to the classroom server's HTTP side,
// its replay, the counters of its reply, and the start-class record.
#include "ClassroomRoomStub.h"
#include "EngineFixture.h"
#include "RoomHistoryFetcher.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using F = EngineFixture;

namespace {

// Compact bytes for setHistoryBody(). A QJsonObject keeps its keys sorted, so the order in which a
// test lists them does not matter.
QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The message number is n + 1, so stroke(uid, 0) is message 1 and no stroke carries the number 0.
// Strokes for dock "000000" end up on the engine's "DEFAULT" board, which is where strokesOnPage()
// counts them.
QString stroke(const QString &uid, int n)
{
    return F::in("trail", uid, {{"dockId", "000000"}, {"pageId", "0"}, {"n", n}}, n + 1);
}

// The number is 1 for each document, even when it is pushed after higher ones, as
// startClassPerLesson() does with board Y. The engine still applies it.
QString doc(const QString &dockId, const QStringList &urls)
{
    return F::in("doc", F::teacher, {{"dockId", dockId}, {"urls", QJsonArray::fromStringList(urls)}}, 1);
}

// The first argument of each emission, in the order of emission, so one comparison covers values,
// order and number of the signals.
QList<int> codes(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.first().toInt());
    return out;
}

// Puts a start-class record in place before the engine looks at it. Truncate matters: a shorter id
// written over a longer one would otherwise keep the old tail.
void writeRecord(const QByteArray &content)
{
    // Opening a file for writing does not create its folder, and a fresh test location may not
    // have it yet.
    QDir().mkpath(QFileInfo(F::recordPath()).path());
    QFile file(F::recordPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray readRecord()
{
    QFile file(F::recordPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

// The fixture f brings the engine and a transport in memory; the stub room brings a real HTTP
// server for the history request. Both live as long as the test object, so init() has to renew the
// engine and empty the room before each test, and a test that changes a setting of f has to put it
// back.
class TestSocketHandlerSync : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Ending the engine also cuts the connections made from its signals. heartbeatsDuringReplay()
    // needs that: its lambda refers to a local list, while the context object, the test itself,
    // lives on.
    void cleanup() { f.engine.reset(); }

    void historyAddress_data();
    void historyAddress();
    void requestAndCounters_data();
    void requestAndCounters();
    void heartbeatsDuringReplay();
    void liveMessagesWaitForTheReplay();
    void restoredState();
    void badReplies_data();
    void badReplies();
    void historyAboveItsCapIsRefused();
    void startClassRecord_data();
    void startClassRecord();
    void startClassPerLesson();

private:
    // Link up, the room entry sent and echoed: the history request runs inside.
    void enterRoom()
    {
        // The link comes up first, and pump() lets the engine send its room entry, which is then
        // the last message in sent.
        f.transport.link(true);
        f.pump();
        const QString entry = f.transport.sent.last();
        // Emptied before the echo goes in, so cmds() afterwards begins with what the echo set off.
        f.transport.sent.clear();
        // The engine takes its own entry coming back as the confirmation. Request, wait and replay
        // all happen inside this call, so the caller can check the result as soon as it returns.
        f.transport.push(entry);
    }
    // value(0) gives a default-constructed page if the board has none, where first() would need an
    // entry.
    int strokesOnPage() const { return f.engine->pages("DEFAULT").value(0).getMsgs().size(); }

    F f;
    // Started once and shared by all tests, so the port stays the same and requests pile up until
    // init() clears them.
    ClassroomRoomStub room;
};

// Runs before the first init(), so the test locations are in force before an engine is made and
// before a record is read or written.
void TestSocketHandlerSync::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Only the HTTP side is needed: the link is f.transport, which passes messages by plain calls.
    QVERIFY(room.startHistory());
}

void TestSocketHandlerSync::init()
{
    // The tests compare the number of history requests, so the count has to begin at zero each
    // time.
    room.http().clearRequests();
    // A test that sets no history of its own gets an empty one instead of that of the test before.
    room.setHistory(QJsonArray());
    f.make();
    StudentData *sd = StudentData::gestance();
    // Set after make() and still used for the request, so the engine takes address and port when
    // it asks for the history, not when it is built.
    sd->m_address = "127.0.0.1";
    sd->m_httpPort = room.historyPort();
}

// An empty url means that the address is refused and no request can be made from it.
void TestSocketHandlerSync::historyAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("url");
    QTest::newRow("ip") << "127.0.0.1" << 8081 << "http://127.0.0.1:8081/socks/sync";
    // The port is written out even when it is 80, the default of http.
    QTest::newRow("host name") << "room-3.example.net" << 80 << "http://room-3.example.net:80/socks/sync";
    // An address from outside cannot bring a path, a query or another host.
    QTest::newRow("with a path") << "127.0.0.1/../admin" << 80 << "";
    QTest::newRow("with a query") << "127.0.0.1?x=1" << 80 << "";
    // In a URL the part before the @ is user information, so the host is not what the text begins
    // with.
    QTest::newRow("with a user") << "evil@127.0.0.1" << 80 << "";
    QTest::newRow("empty") << "" << 80 << "";
    // Port 0 cannot be connected to, so it counts as no port.
    QTest::newRow("no port") << "127.0.0.1" << 0 << "";
}

void TestSocketHandlerSync::historyAddress()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, url);
    QCOMPARE(RoomHistoryFetcher::url(address, port), url);
}

// In the reply sn is the last number used for the own messages and mn the last one received: sn 41
// makes the next own number 42, mn 17 makes the last received 17. Where the reply gives nothing
// usable the engine keeps its own values, here the next number 1 and the 7 of the timer that
// requestAndCounters() pushes first.
void TestSocketHandlerSync::requestAndCounters_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("nextSn");
    QTest::addColumn<qint64>("lastRecvSn");
    // Their numbers, 1 and 2, lie below the 7 already received. Both are applied all the same, and
    // neither moves the last received number.
    const QJsonArray two{stroke(F::teacher, 0), stroke(F::teacher, 1)};
    QTest::newRow("sn 41, mn 17") << json({{"code", 0}, {"data", QJsonObject{{"sn", 41}, {"mn", 17}, {"msgs", two}}}})
                                  << qint64(42) << qint64(17);
    QTest::newRow("mn 0 keeps the received number")
        << json({{"code", 0}, {"data", QJsonObject{{"sn", 41}, {"mn", 0}, {"msgs", two}}}}) << qint64(42) << qint64(7);
    // The key sn is there, which is enough for mn to be read, but 0 is no number to go on from, so
    // the next one stays 1.
    QTest::newRow("sn 0 keeps the numbering, mn still counts")
        << json({{"code", 0}, {"data", QJsonObject{{"sn", 0}, {"mn", 30}, {"msgs", two}}}}) << qint64(1) << qint64(30);
    // The counterpart of the row above: with the key sn absent, the 30 is ignored and the 7 stays.
    QTest::newRow("without sn, mn is not read")
        << json({{"code", 0}, {"data", QJsonObject{{"mn", 30}, {"msgs", two}}}}) << qint64(1) << qint64(7);
}

// Does the steps of enterRoom() by hand, because a numbered message has to arrive between the room
// entry and its echo.
void TestSocketHandlerSync::requestAndCounters()
{
    QFETCH(QByteArray, reply);
    QFETCH(qint64, nextSn);
    QFETCH(qint64, lastRecvSn);
    room.setHistoryBody(reply);
    SocketHandler *e = f.engine.get();
    QSignalSpy entry(e, &SocketHandler::sigEnterOrSync);

    f.transport.link(true);
    f.pump();
    // Taken before the timer is pushed, since the engine may answer a numbered message with an
    // ack, which would then be the last one sent.
    const QString echo = f.transport.sent.last();
    // Something numbered arrives before the echo: the request asks from there.
    f.transport.push(F::in("timer", F::teacher, {{"t", 1}}, 7));
    // Sending the entry is not enough for a request; the echo has to come back first.
    QCOMPARE(room.historyRequests().size(), 0);
    // Drops the entry and whatever answered the timer, so the exact list of commands below holds
    // only what followed the echo.
    f.transport.sent.clear();
    f.transport.push(echo);

    QCOMPARE(room.historyRequests().size(), 1);
    const HttpStub::Request request = room.historyRequests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
    QCOMPARE(request.header("TOKEN"), QByteArray("tok-very-secret"));
    // Compared as bytes, which works because the keys are in alphabetical order. synMn is the 7 of
    // the timer.
    QCOMPARE(request.body, QByteArray(R"({"includeSelf":1,"lid":"9001","synMn":7,"uid":"1001"})"));

    // The same three codes in the same order are expected in badReplies(), so they do not depend
    // on what the reply was worth.
    QCOMPARE(codes(entry), QList<int>({1, 201, 2}));
    // synFin goes out ahead of the replay's heartbeats. Two entries bring one heartbeat, sent
    // after the first of them; heartbeatsDuringReplay() shows the rhythm.
    QCOMPARE(f.transport.cmds(), QStringList({"synFin", "hb"}));
    QCOMPARE(strokesOnPage(), 2);
    QCOMPARE(e->lastRecvSn(), lastRecvSn);
    // sendTrail() returns the text with its number already in it, so the next number can be read
    // without passing the message on.
    QCOMPARE(qint64(F::parse(e->sendTrail({{"x", 1}})).value("sn").toInt()), nextSn);
    // The ack names the last received number in its content, so the server is told the same value
    // as lastRecvSn() gives.
    QCOMPARE(qint64(F::parse(e->sendAck()).value("content").toObject().value("sn").toInt()), lastRecvSn);
}

void TestSocketHandlerSync::heartbeatsDuringReplay()
{
    // Pointer moves are replayed with a signal each, so every entry shows
    // how many heartbeats had gone out when it was applied.
    QJsonArray history;
    // The points get no number of their own here, so the counter checked at the end can come only
    // from the reply.
    for (int i = 0; i < 250; ++i)
        history.append(F::in("point", F::teacher, {{"x", i * 1000000}, {"y", 0}}));
    // 300 is the reply's sn and 280 its mn. 280 differs from the 250 entries, so counting the
    // entries would not give the expected value.
    room.setHistory(history, 300, 280);
    QList<int> heartbeatsSeen;
    // The lambda runs inside the replay, at the moment an entry is applied, so it sees the
    // commands sent up to then and not the final total.
    connect(f.engine.get(), &SocketHandler::sigPointerPosition, this,
            [&](double, double) { heartbeatsSeen.append(f.transport.cmds().count("hb")); });
    QSignalSpy entry(f.engine.get(), &SocketHandler::sigEnterOrSync);

    enterRoom();

    QCOMPARE(heartbeatsSeen.size(), 250);
    for (int i = 0; i < 250; ++i) {
        // Heartbeats go out after the entries 0, 100 and 200. Entry 0 sees none, entries 1 to 100
        // see one (99 / 100 + 1 = 1), entries 101 to 200 see two (100 / 100 + 1 = 2) and entries
        // 201 to 249 see three.
        const int expected = i == 0 ? 0 : (i - 1) / 100 + 1;
        QVERIFY2(heartbeatsSeen.at(i) == expected, qPrintable(QString("entry %1").arg(i)));
    }
    // Three in all: the end of the replay adds no further heartbeat.
    QCOMPARE(f.transport.cmds(), QStringList({"synFin", "hb", "hb", "hb"}));
    QCOMPARE(codes(entry), QList<int>({1, 201, 2}));
    QCOMPARE(f.engine->lastRecvSn(), 280);
}

void TestSocketHandlerSync::liveMessagesWaitForTheReplay()
{
    // The history ends on page 0; the teacher turns to page 2 while its reply
    // is on the way: the turn comes after the replay, not under it.
    room.setHistory(QJsonArray{doc("X", {"a", "b", "c"}), F::in("page", F::teacher, {{"type", 1}, {"pageNo", 0}}, 2)},
                    2, 2);
    // The turn arrives as the server takes the request, inside the engine's wait.
    f.syncTimeoutMs = 30000;
    // The engine from init() was built with the shorter timeout, so a new one is made to take up
    // the longer one.
    f.make();
    // The stub lives in the same thread as the engine, so its signal can fire only while the
    // engine waits with an event loop running. That puts the push between request and reply.
    QMetaObject::Connection pushed = connect(&room.http(), &HttpStub::requestReceived, this, [this] {
        f.transport.push(F::in("page", F::teacher, {{"type", 1}, {"pageNo", 2}}, 3));
    });
    enterRoom();
    // The room outlives this test; left connected, it would push a page turn into each later test
    // that asks for the history.
    disconnect(pushed);
    // Put back because f is shared; the next init() builds its engine with this value.
    f.syncTimeoutMs = 300;

    QCOMPARE(room.historyRequests().size(), 1);
    QCOMPARE(f.engine->currentDockId(), QStringLiteral("X"));
    // Page 0 here would mean that the live turn was applied first and then overwritten by the
    // history's own page entry.
    QCOMPARE(f.engine->currentPage(), 2);
    // The reply says 2, the live message carries 3: it is counted after the reply's counters were
    // taken.
    QCOMPARE(f.engine->lastRecvSn(), 3);
}

// One history holds a whole lesson: start, courseware, page, animation, rights, media and a timer.
// The test separates what is announced once in its final state from what is only stored and what
// is left out.
void TestSocketHandlerSync::restoredState()
{
    SocketHandler *e = f.engine.get();
    QStringList lookups;
    // The set is built anew, so the counter of exits goes in together with the file lookup.
    SocketHandlerServices services;
    services.endOwnProcess = [this] { ++f.exits; };
    // Each lookup is noted by id, so the test can see how often the engine asks and for which
    // file. The lambda refers to a local list and may be called only while this test runs.
    services.cloudDiskFileInfo = [&](const QString &fileId) {
        lookups.append(fileId);
        return QJsonObject{{"data", QJsonObject{{"path", "media/f.mp3"}}}};
    };
    e->setServices(services);
    const QString self = F::self;
    room.setHistory(
        QJsonArray{F::in("startClass", F::teacher, {}, 1),
                   F::in("doc", F::teacher,
                         {{"dockId", "H"}, {"docType", 3}, {"h5Url", "https://h5/x"}, {"urls", QJsonArray{"a", "b", "c"}}},
                         2),
                   F::in("page", F::teacher, {{"type", 1}, {"pageNo", 2}}, 3),
                   F::in("playAnimation", F::teacher, {{"step", 1}, {"pageId", "2"}, {"pageNo", 2}, {"dockId", "H"}}, 4),
                   F::in("playAnimation", F::teacher, {{"step", 4}, {"pageId", "2"}, {"pageNo", 2}, {"dockId", "H"}}, 5),
                   F::in("auth", F::teacher, {{"uid", self}, {"up", 1}, {"trail", 1}, {"audio", 1}, {"video", 0}}, 6),
                   F::in("av", F::teacher, {{"flag", 1}, {"time", 30}, {"dockId", "F"}}, 7),
                   F::in("timer", F::teacher, {{"t", 9}}, 8)},
        8, 8);
    QSignalSpy info(e, &SocketHandler::sigSynCoursewareInfo);
    QSignalSpy step(e, &SocketHandler::sigSynCoursewareStep);
    QSignalSpy av(e, &SocketHandler::sigPlayAv);
    QSignalSpy auth(e, &SocketHandler::sigAuthChange);
    QSignalSpy timer(e, &SocketHandler::sigResetTimerView);
    QSignalSpy begun(e, &SocketHandler::sigClassBegin);
    QSignalSpy drawn(e, &SocketHandler::sigDrawPage);

    enterRoom();

    // The lesson has started, and its record is kept.
    QVERIFY(TemporaryParameter::gestance()->m_classStarted);
    // A start found in the history sets the flag and writes the record but is not announced as a
    // class beginning now.
    QCOMPARE(begun.count(), 0);
    QCOMPARE(readRecord(), QByteArray("9001"));
    // Rights as the history left them, announced as not yet synchronised.
    QCOMPARE(auth.count(), 1);
    QCOMPARE(auth.first().last().toBool(), false);
    // The pair holds video first and audio second, both as texts: video 0 and audio 1 of the auth
    // entry give "0" and "1".
    QCOMPARE(StudentData::gestance()->m_avRights.value(self), qMakePair(QString("0"), QString("1")));
    // Tools of the past are not replayed.
    QCOMPARE(timer.count(), 0);
    // The page on show, then the H5 courseware with its animation steps.
    QCOMPARE(drawn.last().first().value<MessageModel>().bgimg, QString("b"));
    QCOMPARE(info.count(), 1);
    // The template supplies the empty url; the helper below overwrites the other values with those
    // of the page.
    const QJsonObject page = QJsonObject{{"courseWareType", 1}, {"url", ""}, {"currentAnimStep", 0}};
    // Three urls make four pages, because page 0 with type 0 stands ahead of them. So page 2 shows
    // the second url, "b", and page 3 the last. Page 2 alone carries an animation step, the 4 of
    // the later entry.
    auto pageInfo = [&](int no, int type, int animStep) {
        QJsonObject o = page;
        o.insert("pageNo", no);
        o.insert("courseWareType", type);
        o.insert("currentAnimStep", animStep);
        return o;
    };
    QCOMPARE(info.first().first().toJsonObject(),
             (QJsonObject{{"lessonId", "9001"},
                          {"h5Url", "https://h5/x"},
                          {"courseWareId", "H"},
                          {"courseWareType", 3},
                          {"currentPageNo", 2},
                          {"pageInfos", QJsonArray{pageInfo(0, 0, 0), pageInfo(1, 1, 0), pageInfo(2, 1, 4),
                                                   pageInfo(3, 1, 0)}}}));
    // The history holds the steps 1 and 4 for the same page; only the last is announced.
    QCOMPARE(step.count(), 1);
    QCOMPARE(step.first().at(0).toString(), QString("2"));
    QCOMPARE(step.first().at(1).toInt(), 4);
    // The media file plays once, from the kept position.
    QCOMPARE(lookups, QStringList({"F"}));
    QCOMPARE(av.count(), 1);
    // The path comes out of the lookup's data object; flag 1 and time 30 are passed on as
    // flagState and playTimeSec.
    QCOMPARE(av.first().first().toJsonObject(),
             (QJsonObject{{"path", "media/f.mp3"}, {"flagState", 1}, {"playTimeSec", 30}}));
}

// synFin tells whether the reply counted as an answer at all. The first four rows do, even the one
// with a failure code. From "no code" on the reply is refused as a whole, so neither its stroke
// nor its counters may show.
void TestSocketHandlerSync::badReplies_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("synFin");
    QTest::addColumn<int>("strokes");

    const QJsonArray one{stroke(F::teacher, 0)};
    // Taken even in part, these values would show in badReplies() as the own number 42 or the last
    // received number 17.
    const QJsonObject good{{"sn", 41}, {"mn", 17}, {"msgs", one}};
    QTest::newRow("empty history") << "body" << json({{"code", 0}, {"data", QJsonObject{{"msgs", QJsonArray()}}}})
                                   << true << 0;
    QTest::newRow("code 0 without data") << "body" << json({{"code", 0}}) << true << 0;
    QTest::newRow("failure code: nothing taken") << "body" << json({{"code", 3}, {"data", good}}) << true << 0;
    // A bad entry costs only itself: the stroke behind eight unusable ones is still applied. The
    // numbers 1 and 9 inside the last two entries do not move the last received number, which
    // stays 0.
    QTest::newRow("entries that are not texts")
        << "body"
        << json({{"code", 0},
                 {"data", QJsonObject{{"msgs", QJsonArray{5, QJsonObject{{"cmd", "trail"}}, QJsonValue(), true,
                                                           "not json", R"({"x":1})", "[1]", R"({"cmd":5})",
                                                           stroke(F::teacher, 0), F::in("roll", F::teacher, {}, 9)}}}}})
        << true << 1;
    QTest::newRow("no code") << "body" << json({{"data", good}}) << false << 0;
    QTest::newRow("not JSON") << "body" << QByteArray("<html>502 Bad Gateway</html>") << false << 0;
    QTest::newRow("a JSON array") << "body" << QByteArray("[0]") << false << 0;
    QTest::newRow("empty body") << "body" << QByteArray() << false << 0;
    // QJsonValue::toInt() gives 0 for a text, so a plain conversion would take this for success;
    // the type has to be checked first.
    QTest::newRow("code as text") << "body" << json({{"code", "0"}, {"data", good}}) << false << 0;
    // The same trap with a number: toInt() falls back to 0 for 0.5.
    QTest::newRow("code not whole") << "body" << json({{"code", 0.5}, {"data", good}}) << false << 0;
    QTest::newRow("data an array") << "body" << json({{"code", 0}, {"data", QJsonArray{good}}}) << false << 0;
    // One counter of the wrong type spoils the whole reply, including the stroke that would be
    // readable.
    QTest::newRow("sn as text") << "body"
                                << json({{"code", 0}, {"data", QJsonObject{{"sn", "41"}, {"mn", 17}, {"msgs", one}}}})
                                << false << 0;
    QTest::newRow("mn as text") << "body"
                                << json({{"code", 0}, {"data", QJsonObject{{"sn", 41}, {"mn", "17"}, {"msgs", one}}}})
                                << false << 0;
    QTest::newRow("msgs an object") << "body"
                                    << json({{"code", 0}, {"data", QJsonObject{{"msgs", QJsonObject{{"0", one[0]}}}}}})
                                    << false << 0;
    // The body alone would be accepted, so the status decides here.
    QTest::newRow("error status") << "status 500" << json({{"code", 0}, {"data", good}}) << false << 0;
    QTest::newRow("connection closed") << "close" << QByteArray() << false << 0;
    QTest::newRow("reply cut short") << "cut" << json({{"code", 0}, {"data", good}}) << false << 0;
    QTest::newRow("never answers: the wait ends at its bound") << "silent" << QByteArray() << false << 0;
}

// Runs one entry against each reply and then checks that the classroom still works, whether or not
// the reply was usable.
void TestSocketHandlerSync::badReplies()
{
    QFETCH(QString, script);
    QFETCH(QByteArray, reply);
    QFETCH(bool, synFin);
    QFETCH(int, strokes);
    const QString path = ClassroomRoomStub::kSyncPath;
    // Set for each script; the branches below then override it on the same path.
    room.setHistoryBody(reply);
    if (script == "status 500")
        room.http().setJson(path, reply, 500);
    else if (script == "close")
        room.http().setCloseConnection(path);
    else if (script == "cut")
        room.http().setCutShort(path, 10);
    else if (script == "silent")
        room.setHistoryNeverAnswer();
    SocketHandler *e = f.engine.get();
    QSignalSpy entry(e, &SocketHandler::sigEnterOrSync);
    // Building this message uses up a number, so the check after the entry shows that numbering
    // went on by one and neither jumped to 42 nor began again.
    const qint64 snBefore = F::parse(e->sendTrail({{"x", 0}})).value("sn").toInt();

    QElapsedTimer took;
    took.start();
    // Returns only when the wait for the reply is over, so the timer around it measures the whole
    // entry.
    enterRoom();

    // The entry completes either way, with the state the engine holds. (The
    // network layer may send again once on a closed connection.)
    QVERIFY(!room.historyRequests().isEmpty());
    QCOMPARE(codes(entry), QList<int>({1, 201, 2}));
    QVERIFY(e->entered());
    QCOMPARE(f.transport.cmds().contains("synFin"), synFin);
    QCOMPARE(strokesOnPage(), strokes);
    QCOMPARE(e->lastRecvSn(), qint64(0));
    QCOMPARE(qint64(F::parse(e->sendTrail({{"x", 1}})).value("sn").toInt()), snBefore + 1);
    QVERIFY2(took.elapsed() < 5000, qPrintable(QString::number(took.elapsed())));

    // The classroom goes on: a stroke from the teacher is applied and acknowledged.
    f.transport.sent.clear();
    // This stroke is message 51 while the last received number is 0. The gap does not keep it from
    // being applied.
    f.transport.push(stroke(F::teacher, 50));
    QCOMPARE(f.transport.cmds(), QStringList({"ack"}));
    QCOMPARE(strokesOnPage(), strokes + 1);
}

// A reply announced above the history's cap is not read: refused as it is
// announced (not at the wait's bound), logged with its size, as no answer.
void TestSocketHandlerSync::historyAboveItsCapIsRefused()
{
    // A bare TCP server, because the reply has to announce a length that its body never reaches.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // One byte above the cap, the smallest size that must be refused.
    const qint64 announced = RoomHistoryFetcher::kMaxReplyBytes + 1;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, announced] {
            socket->readAll();
            // Only the beginning of the body is sent and the connection stays open, so a reader
            // waiting for the rest would use up the full 20000 ms.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(announced)
                          + "\r\n\r\n{\"code\":0,\"data\":{\"msgs\":[");
        });
    });
    // The test also fails if this message does not appear, so the announced size in the log is
    // checked too.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^RoomHistoryFetcher::post the history reply is refused: "
                                                                          "announced %1 bytes")
                                                               .arg(announced)));
    // Starts as true, so the false below must have been set by post().
    bool ok = true;
    const QByteArray bytes = RoomHistoryFetcher::post(RoomHistoryFetcher::url(QStringLiteral("127.0.0.1"), server.serverPort()),
                                                      QStringLiteral("tok"), "{}", 20000, &ok);
    QVERIFY(!ok);
    QVERIFY(bytes.isEmpty());
}

// In the column "before" a null array means that no file is written, while QByteArray("") writes
// an empty one. The board is reset unless the record is exactly the lesson's id.
void TestSocketHandlerSync::startClassRecord_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("no record yet") << QByteArray() << "9001" << true << QByteArray("9001");
    QTest::newRow("this lesson recorded") << QByteArray("9001") << "9001" << false << QByteArray("9001");
    // 19001 contains 9001, so a search inside the record would wrongly find the lesson.
    QTest::newRow("a longer id holding this one") << QByteArray("19001") << "9001" << true << QByteArray("9001");
    // Writing 987 over 12345 without truncating would leave 98745.
    QTest::newRow("a longer older id is replaced whole") << QByteArray("12345") << "987" << true << QByteArray("987");
    QTest::newRow("an empty record") << QByteArray("") << "9001" << true << QByteArray("9001");
}

void TestSocketHandlerSync::startClassRecord()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, lessonId);
    QFETCH(bool, reset);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        writeRecord(before);
    // Record and lesson id are both in place before reread(), and the start comes only after that.
    StudentData::gestance()->m_lessonId = lessonId;
    f.reread();
    SocketHandler *e = f.engine.get();
    // Board X tells the outcomes apart: a reset removes it and leaves "DEFAULT", otherwise it
    // stays the only board.
    f.transport.push(doc("X", {"a"}));
    QSignalSpy cleared(e, &SocketHandler::sigClearScreen);

    f.transport.push(F::in("startClass", F::teacher, QJsonObject(), 3));
    // The lesson counts as started in both cases; only the reset depends on the record.
    QVERIFY(TemporaryParameter::gestance()->m_classStarted);
    QCOMPARE(cleared.count(), reset ? 1 : 0);
    QCOMPARE(e->dockIds(), reset ? QStringList({"DEFAULT"}) : QStringList({"X"}));
    QCOMPARE(readRecord(), after);
}

// Follows one engine through two lessons, with the start coming live, from a history and live
// again. Each lesson id clears the board once.
void TestSocketHandlerSync::startClassPerLesson()
{
    SocketHandler *e = f.engine.get();
    StudentData *sd = StudentData::gestance();
    QSignalSpy cleared(e, &SocketHandler::sigClearScreen);
    QSignalSpy drawn(e, &SocketHandler::sigDrawPage);
    auto start = [&](qint64 sn) { f.transport.push(F::in("startClass", F::teacher, QJsonObject(), sn)); };

    // The first start of lesson 9001 clears the board and writes the record that the later starts
    // are compared with.
    start(2);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(drawn.last().first().value<MessageModel>().getMsgs().size(), 0);

    // The same lesson's start in the history of a later entry keeps the board.
    room.setHistory(QJsonArray{doc("X", {"a", "b"}), F::in("startClass", F::teacher, QJsonObject(), 4),
                               F::in("trail", F::teacher, {{"dockId", "X"}, {"pageId", "1"}}, 5)},
                    5, 5);
    enterRoom();
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(e->dockIds(), QStringList({"X"}));
    QCOMPARE(readRecord(), QByteArray("9001"));

    // A second lesson id resets again, live and only once.
    sd->m_lessonId = "9002";
    // Makes the engine take up the new lesson id while the record still names 9001, so the next
    // start finds a mismatch.
    f.reread();
    start(6);
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(e->dockIds(), QStringList({"DEFAULT"}));
    QCOMPARE(readRecord(), QByteArray("9002"));
    f.transport.push(doc("Y", {"c"}));
    // The record now says 9002, so this repeated start leaves board Y alone.
    start(7);
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(e->dockIds(), QStringList({"Y"}));
}

QTEST_GUILESS_MAIN(TestSocketHandlerSync)
#include "tst_sockethandler_sync.moc"
