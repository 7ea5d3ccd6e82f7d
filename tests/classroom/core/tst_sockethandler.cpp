// The sending side of the message engine: builders, room entry, the queue,
// acknowledgements and resends, on a fake link with a clock the test moves.
#include "CompactMessage.h"
#include "EngineFixture.h"
#include "LogCapture.h"
#include "Msg.h"

#include <QtTest>

#include <limits>

class TestSocketHandler : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first engine is made.
    void initTestCase();
    // Runs before each test function and each data row, so numbering, queue and fake link start
    // afresh every time.
    void init() { f.make(); }
    // Destroys the engine after each row, so that none of its timers or handlers reach into the
    // next one.
    void cleanup() { f.engine.reset(); }

    void builtText_data();
    void builtText();
    void numbering();
    void ackTextEqualsTheGenericBuilder_data();
    void ackTextEqualsTheGenericBuilder();
    void roomEntryOnLinkUp();
    void secretsStayOutOfTheLog();
    void resendEvery2000UntilAcked();
    void ackRelease_data();
    void ackRelease();
    void directMessagesNeverWait_data();
    void directMessagesNeverWait();
    void linkUpAbandonsInFlight();
    void queueRules_data();
    void queueRules();
    void localMessages();
    void audioQuality();
    void networkKind_data();
    void networkKind();

private:
    EngineFixture f;
};

void TestSocketHandler::initTestCase()
{
    // Sends the standard locations of Qt to test folders, so a run does not touch the user's own
    // files.
    QStandardPaths::setTestModeEnabled(true);
}

// The expected texts are exact, down to the order of keys: QJsonObject keeps its keys sorted, so
// "cmd" comes first and "v" last whatever order they were added in.
void TestSocketHandler::builtText_data()
{
    QTest::addColumn<QString>("builder");
    QTest::addColumn<QString>("liveroomId");
    QTest::addColumn<QString>("expected");

    // With no courseware open, a stroke is given the dock id "000000" and page "0" in addition to
    // its own "x".
    QTest::newRow("trail on the blank courseware")
        << "trail" << "9001"
        << R"({"cmd":"trail","content":{"dockId":"000000","pageId":"0","x":1},"lid":"9001","sn":1,"uid":"1001","v":1})";
    QTest::newRow("empty stroke builds nothing") << "emptyTrail" << "9001" << "";
    // The coordinates are written as the integers given, and a negative one is not clamped.
    QTest::newRow("point carries sn 0")
        << "point" << "9001" << R"({"cmd":"point","content":{"x":500000,"y":-3},"lid":"9001","sn":0,"uid":"1001","v":1})";
    // The arguments 1, 2, 3 are type, page number and total, in that order.
    QTest::newRow("operation keeps the dock id it is given")
        << "operation" << "9001"
        << R"({"cmd":"operation","content":{"dockId":"X1","pageId":"0","pageNo":2,"totalNum":3,"type":1},"lid":"9001","sn":1,"uid":"1001","v":1})";
    QTest::newRow("responder")
        << "responder" << "9001"
        << R"({"cmd":"responder","content":{"name":"Li Lei","time":0,"type":2},"lid":"9001","sn":1,"uid":"1001","v":1})";
    QTest::newRow("heartbeat has no content key") << "hb" << "9001" << R"({"cmd":"hb","lid":"9001","sn":0,"uid":"1001","v":1})";
    QTest::newRow("synFin") << "synFin" << "9001" << R"({"cmd":"synFin","lid":"9001","sn":0,"uid":"1001","v":1})";
    // The outer "sn" is the message's own number and stays 0. The one inside "content" is the
    // number being acknowledged, here 0 as nothing has come in.
    QTest::newRow("ack before anything was received")
        << "ack" << "9001" << R"({"cmd":"ack","content":{"rwnd":1,"sn":0},"lid":"9001","sn":0,"uid":"1001","v":1})";
    // The live room id is 7777 but the text has 9001, so this builder takes its "lid" from another
    // field than the rest.
    QTest::newRow("finish takes the lesson id and a number")
        << "finish" << "7777" << R"({"cmd":"finish","lid":"9001","sn":1,"uid":"1001","v":1})";
    QTest::newRow("an id that is no number gives 0")
        << "hb" << "room-9" << R"({"cmd":"hb","lid":"0","sn":0,"uid":"1001","v":1})";
    // The id is wrapped into 64 unsigned bits: 2^64 - 5 = 18446744073709551611.
    QTest::newRow("a negative id is written unsigned")
        << "hb" << "-5" << R"({"cmd":"hb","lid":"18446744073709551611","sn":0,"uid":"1001","v":1})";
}

void TestSocketHandler::builtText()
{
    QFETCH(QString, builder);
    QFETCH(QString, liveroomId);
    QFETCH(QString, expected);
    // The engine was already made by init with the earlier id, so the new one has to be set first
    // and then taken over by reread.
    StudentData::gestance()->m_liveroomId = liveroomId;
    f.reread();
    SocketHandler *e = f.engine.get();
    QString text;
    if (builder == "trail")
        text = e->sendTrail(QJsonObject{{"x", 1}});
    else if (builder == "emptyTrail")
        text = e->sendTrail(QJsonObject());
    else if (builder == "point")
        text = e->sendPointerPosition(500000, -3);
    else if (builder == "operation")
        text = e->sendPageOperation(1, 2, 3, "X1");
    else if (builder == "responder")
        text = e->sendResponder(2, 0, "Li Lei");
    else if (builder == "hb")
        text = e->sendHeartbeat();
    else if (builder == "synFin")
        text = e->sendSynFin();
    else if (builder == "ack")
        text = e->sendAck();
    else if (builder == "finish")
        text = e->sendFinish();
    QCOMPARE(text, expected);
}

// JSON numbers are doubles, which hold every whole number only up to 2^53. The rows go to that
// limit, one past it on both sides, and to the ends of the 64-bit types, where two ways of writing
// a number are most likely to differ.
void TestSocketHandler::ackTextEqualsTheGenericBuilder_data()
{
    QTest::addColumn<qint64>("sn");
    QTest::addColumn<quint64>("lid");
    QTest::addColumn<quint64>("uid");
    QTest::addColumn<qint64>("acked");
    const qint64 exact = qint64(1) << 53;
    QTest::newRow("nothing received") << qint64(0) << quint64(9001) << quint64(1001) << qint64(0);
    QTest::newRow("a lesson's worth") << qint64(0) << quint64(9001) << quint64(1001) << qint64(123456);
    QTest::newRow("largest exact number") << exact << quint64(1) << quint64(2) << exact;
    QTest::newRow("beyond exact numbers") << qint64(0) << quint64(1) << quint64(2) << exact + 1;
    QTest::newRow("negative numbers") << qint64(-7) << quint64(1) << quint64(2) << -exact - 1;
    QTest::newRow("largest ids") << qint64(3) << ~quint64(0) << ~quint64(0) << std::numeric_limits<qint64>::max();
}

// buildAck and the generic builder must give the same text, character for character. A change to
// the message form in one has to be made in the other too.
void TestSocketHandler::ackTextEqualsTheGenericBuilder()
{
    QFETCH(qint64, sn);
    QFETCH(quint64, lid);
    QFETCH(quint64, uid);
    QFETCH(qint64, acked);
    QCOMPARE(CompactMessage::buildAck(sn, lid, uid, acked),
             CompactMessage::build("ack", sn, lid, uid, QJsonObject{{"rwnd", 1}, {"sn", acked}}));
}

// The order of the calls is part of the test. Strokes and responder messages draw from one
// counter, while pointer, heartbeat, "synFin", acknowledgement and room entry carry 0 and leave it
// alone, so the second stroke gets 2 after five such messages.
void TestSocketHandler::numbering()
{
    SocketHandler *e = f.engine.get();
    auto sn = [](const QString &text) { return EngineFixture::parse(text).value("sn").toInt(); };
    QCOMPARE(sn(e->sendTrail({{"x", 1}})), 1);
    QCOMPARE(sn(e->sendPointerPosition(1, 2)), 0);
    QCOMPARE(sn(e->sendHeartbeat()), 0);
    QCOMPARE(sn(e->sendSynFin()), 0);
    QCOMPARE(sn(e->sendAck()), 0);
    QCOMPARE(sn(e->sendEnterRoom()), 0);
    QCOMPARE(sn(e->sendTrail({{"x", 1}})), 2);

    // A numbered text that the queue then drops still used up its number.
    const QString dropped = e->buildMessage("synMn", 9001, 1001, QJsonObject());
    QCOMPARE(sn(dropped), 3);
    // "synMn" is not among the commands the queue accepts, so the text is lost without being sent.
    // Its number 3 is not given out again, and the next message gets 4.
    e->sendLocalMessage(dropped, true, false);
    QVERIFY(e->queued().isEmpty());
    QCOMPARE(sn(e->sendResponder(2, 0, "x")), 4);
}

void TestSocketHandler::roomEntryOnLinkUp()
{
    // The pump runs one step of the sender by hand, which lets the tests see what each step sends.
    f.pump();
    QVERIFY2(f.transport.sent.isEmpty(), "nothing leaves before the link is up");

    f.transport.link(true);
    // The link coming up only puts the room entry in the queue; it leaves with the next pump.
    QVERIFY(f.transport.sent.isEmpty());
    f.pump();
    QCOMPARE(f.transport.sent.size(), 1);

    const QJsonObject m = f.transport.last();
    QCOMPARE(m.value("cmd").toString(), QString("enterRoom"));
    QCOMPARE(m.value("sn").toVariant().toLongLong(), 0);
    QCOMPARE(m.value("v").toInt(), 1);
    QCOMPARE(m.value("lid").toString(), QString("9001"));
    QCOMPARE(m.value("uid").toString(), QString("1001"));
    // The whole content is compared, so an added or missing field fails too. "netType" is a word
    // here, while the kept room-entry text has it as a number.
    const QJsonObject expected{{"tk", "tok-very-secret"},  {"appVersion", "2.4.001"}, {"sysInfo", "Debian GNU/Linux 12"},
                               {"deviceInfo", "x86_64"},   {"userType", "STU"},       {"plat", "S"},
                               {"netType", "cable"}};
    QCOMPARE(m.value("content").toObject(), expected);
    QVERIFY(f.transport.sent.last().startsWith(R"({"cmd":"enterRoom","content":{"appVersion")"));

    // Awaiting the echo, the pump sends nothing more; the echo frees it.
    f.engine->sendLocalMessage(f.engine->sendTrail({{"x", 1}}), true, false);
    f.pump();
    QCOMPARE(f.transport.sent.size(), 1);
    // The server answers a room entry by sending the same text back, so the sent message itself
    // serves as the echo.
    f.transport.push(f.transport.sent.first());
    f.pump();
    // The stroke left only after the echo, and the room entry was not sent a second time.
    QCOMPARE(f.transport.cmds(), QStringList({"enterRoom", "trail"}));
}

void TestSocketHandler::secretsStayOutOfTheLog()
{
    LogCapture log;
    // init has already made an engine, but before the capture began. Making it again gets the
    // lines logged during setup into the capture as well.
    f.make();
    f.enter();
    // These two checks make sure that the lines which could hold the secrets were really logged;
    // with an empty log the loop below would prove nothing.
    QVERIFY(log.contains("==m_enterRoomMsg=="));
    QVERIFY(log.contains("==SocketHandler::readMessage=="));
    for (const QString &line : LogCapture::lines()) {
        QVERIFY2(!line.contains("tok-very-secret"), qPrintable(line));
        QVERIFY2(!line.contains("md5-very-secret"), qPrintable(line));
    }
    // The kept room-entry text itself has the digest; only the log copy is masked.
    const QString kept = f.engine->enterRoomText();
    // This text has its own form: a "1#SYSTEM" prefix and keys in a fixed order, not sorted as in
    // the compact messages. It therefore has to be compared as text.
    QVERIFY(kept.startsWith(R"(1#SYSTEM{"command":"enterRoom","content":{"qqvoiceVersion":"1.8.2","appVersion":"2.4.001")"));
    QVERIFY(kept.contains(R"("MD5Pwd":"md5-very-secret")"));
    QVERIFY(kept.contains(R"("userId":"1001","userType":"STU","sysInfo":"Debian GNU/Linux 12","phone":"13800000000","lessonId":"9001")"));
    // "4" is the code networkCode gives for a cable connection.
    QVERIFY(kept.endsWith(R"("netType":"4","appSource":"LUMO"},"domain":"system"})"));
}

// Follows one message through its life: sent, repeated each time 2000 ms have passed, released by
// its acknowledgement. The clock is moved by hand, so the limits are hit to the millisecond
// without waiting.
void TestSocketHandler::resendEvery2000UntilAcked()
{
    f.enter();
    SocketHandler *e = f.engine.get();
    const QString first = e->sendTrail({{"x", 1}});
    const QString second = e->sendTrail({{"x", 2}});
    e->sendLocalMessage(first, true, false);
    e->sendLocalMessage(second, true, false);

    f.pump();
    QCOMPARE(f.transport.sent, QStringList({first}));
    // Only one message is in flight at a time: the second stroke stays in the queue until the
    // first is acknowledged.
    f.pump();
    QCOMPARE(f.transport.sent.size(), 1);

    f.clock += 1999;
    f.resendCheck();
    QCOMPARE(f.transport.sent.size(), 1);
    // Brings the elapsed time from 1999 to exactly 2000, which is enough for a resend.
    f.clock += 1;
    f.resendCheck();
    QCOMPARE(f.transport.sent, QStringList({first, first}));
    // The wait counts from the last resend and not from the first sending, so another 1999 ms are
    // still too few.
    f.clock += 1999;
    f.resendCheck();
    f.pump();
    QCOMPARE(f.transport.sent.size(), 2);
    f.clock += 1;
    f.resendCheck();
    QCOMPARE(f.transport.sent, QStringList({first, first, first}));

    // A clock that goes back counts as expired.
    f.clock -= 10;
    f.resendCheck();
    QCOMPARE(f.transport.sent.size(), 4);

    // The acknowledgement of number 1 frees the place, and the next pump sends the second stroke.
    f.transport.push(EngineFixture::in("ack", "0", {{"rwnd", 1}, {"sn", 1}}));
    f.pump();
    QCOMPARE(f.transport.sent.last(), second);
    f.transport.push(EngineFixture::in("ack", "0", {{"rwnd", 1}, {"sn", 2}}));
    QVERIFY(e->inFlight().isEmpty());

    // Nothing in flight: neither an ack nor the resend check sends anything.
    f.transport.sent.clear();
    f.transport.push(EngineFixture::in("ack", "0", {{"rwnd", 1}, {"sn", 2}}));
    f.clock += 5000;
    f.resendCheck();
    f.pump();
    QVERIFY(f.transport.sent.isEmpty());
}

// The message in flight has number 123. The numbers 12, 1234 and 23 share digits with it, so a
// comparison by part of the text would release it wrongly.
void TestSocketHandler::ackRelease_data()
{
    QTest::addColumn<QJsonObject>("ackContent");
    QTest::addColumn<bool>("released");
    QTest::newRow("ack 123 releases sn 123") << QJsonObject{{"rwnd", 1}, {"sn", 123}} << true;
    QTest::newRow("ack 12 keeps sn 123") << QJsonObject{{"rwnd", 1}, {"sn", 12}} << false;
    QTest::newRow("ack 1234 keeps sn 123") << QJsonObject{{"rwnd", 1}, {"sn", 1234}} << false;
    QTest::newRow("ack 23 keeps sn 123") << QJsonObject{{"rwnd", 1}, {"sn", 23}} << false;
    // The number may come as text too; it is compared by value.
    QTest::newRow("ack number as decimal text") << QJsonObject{{"rwnd", 1}, {"sn", "123"}} << true;
    QTest::newRow("ack without sn keeps sn 123") << QJsonObject{{"rwnd", 1}} << false;
    // The right number is there, but one level too deep, and must not be found.
    QTest::newRow("ack sn as an object") << QJsonObject{{"sn", QJsonObject{{"sn", 123}}}} << false;
}

void TestSocketHandler::ackRelease()
{
    QFETCH(QJsonObject, ackContent);
    QFETCH(bool, released);
    f.enter();
    SocketHandler *e = f.engine.get();
    // Uses up the numbers 1 to 122, so that the stroke below gets 123. The texts themselves are
    // thrown away.
    for (int i = 1; i < 123; ++i)
        e->buildMessage("x", 0, 0, QJsonObject());
    // The content holds "sn" too: only the message's own number counts.
    const QString stroke = e->sendTrail({{"sn", 12}, {"x", 1}});
    QCOMPARE(EngineFixture::parse(stroke).value("sn").toInt(), 123);
    e->sendLocalMessage(stroke, true, false);
    // A second stroke waits behind the first, so a release shows as a sent message.
    e->sendLocalMessage(e->sendTrail({{"x", 2}}), true, false);
    f.pump();
    QCOMPARE(e->inFlight(), stroke);

    f.transport.push(EngineFixture::in("ack", "0", ackContent));
    QCOMPARE(e->inFlight().isEmpty(), released);
    f.transport.sent.clear();
    f.pump();
    // If released, the pump sends the waiting stroke. If not, the first still blocks the queue,
    // and as the clock has not moved it is not resent either.
    QCOMPARE(f.transport.sent.size(), released ? 1 : 0);
}

// The first column is how the message is set off, the second the command that has to appear on the
// link.
void TestSocketHandler::directMessagesNeverWait_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("cmd");
    QTest::newRow("acknowledgement") << "inbound timer" << "ack";
    QTest::newRow("heartbeat") << "hb" << "hb";
    QTest::newRow("end of history") << "synFin" << "synFin";
    QTest::newRow("pointer") << "point" << "point";
    QTest::newRow("finish reply") << "inbound finish" << "finish";
}

// The engine is brought to its busiest state, one stroke in flight and one queued, and the message
// must still leave at once, without a pump.
void TestSocketHandler::directMessagesNeverWait()
{
    QFETCH(QString, how);
    QFETCH(QString, cmd);
    f.enter();
    SocketHandler *e = f.engine.get();
    const QString stroke = e->sendTrail({{"x", 1}});
    e->sendLocalMessage(stroke, true, false);
    e->sendLocalMessage(e->sendTrail({{"x", 2}}), true, false);
    f.pump();
    f.transport.sent.clear();

    // A numbered message from the teacher is answered with an acknowledgement as soon as it is
    // received.
    if (how == "inbound timer")
        f.transport.push(EngineFixture::in("timer", EngineFixture::teacher, {{"type", 1}}, 40));
    else if (how == "hb")
        e->sendHeartbeat();
    else if (how == "synFin")
        e->sendSynFin();
    else if (how == "point")
        e->sendLocalMessage(e->sendPointerPosition(10, 20), false, false);
    else if (how == "inbound finish")
        f.transport.push(EngineFixture::in("finish", EngineFixture::teacher));

    QCOMPARE(f.transport.cmds(), QStringList({cmd}));
    // The direct message neither took the place of the stroke in flight nor moved the queue on.
    QCOMPARE(e->inFlight(), stroke);
    QCOMPARE(e->queued().size(), 1);
}

// When the link comes back, the session starts over with a room entry. The stroke in flight and
// the one still queued are both dropped, which is why the queue holds a single text.
void TestSocketHandler::linkUpAbandonsInFlight()
{
    f.enter();
    SocketHandler *e = f.engine.get();
    const QString stroke = e->sendTrail({{"x", 1}});
    e->sendLocalMessage(stroke, true, false);
    e->sendLocalMessage(e->sendTrail({{"x", 2}}), true, false);
    f.pump();
    QCOMPARE(e->inFlight(), stroke);

    f.transport.link(false);
    f.transport.link(true);
    QCOMPARE(e->queued().size(), 1);
    QCOMPARE(EngineFixture::parse(e->queued().first()).value("cmd").toString(), QString("enterRoom"));
    f.transport.sent.clear();
    // Five times the resend wait, so a stroke still held for resending would show up here.
    f.clock += 10000;
    f.resendCheck();
    QVERIFY2(f.transport.sent.isEmpty(), "the abandoned message is never resent");
    f.pump();
    QCOMPARE(f.transport.cmds(), QStringList({"enterRoom"}));
    // Nothing is left behind the room entry: the queued stroke did not survive the new link
    // either.
    QVERIFY(e->queued().isEmpty());
}

// The command alone decides. Those in the first list are queued, those in the second are not, even
// though the test passes the same flags for both.
void TestSocketHandler::queueRules_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<bool>("queued");
    for (const char *c : {"enterRoom", "trail", "doc", "finish", "muteAll", "auth", "page", "av", "exitRoom", "zoom",
                          "operation", "reward", "roll", "responder", "timer"})
        QTest::newRow(c) << QString(c) << true;
    for (const char *c : {"point", "hb", "synFin", "ack", "usersStatus", "startClass", "playAnimation", "kickOut"})
        QTest::newRow(c) << QString(c) << false;
}

void TestSocketHandler::queueRules()
{
    QFETCH(QString, cmd);
    QFETCH(bool, queued);
    const QString text = f.engine->buildMessage(cmd, 9001, 1001, QJsonObject());
    f.engine->sendLocalMessage(text, true, false);
    // A refused text is neither queued nor sent directly: the link must stay silent in both cases.
    QCOMPARE(f.engine->queued(), queued ? QStringList({text}) : QStringList());
    QVERIFY(f.transport.sent.isEmpty());
}

// Takes three kinds of local text through sendLocalMessage, a stroke, a pointer position and a
// board text, and ends with one that cannot be parsed.
void TestSocketHandler::localMessages()
{
    f.enter();
    SocketHandler *e = f.engine.get();
    QSignalSpy pages(e, &SocketHandler::sigDrawPage);
    QSignalSpy pointer(e, &SocketHandler::sigPointerPosition);

    // The own stroke is on the page at once, then waits in the queue.
    const QString stroke = e->sendTrail({{"x", 1}});
    e->sendLocalMessage(stroke, true, false);
    QCOMPARE(e->pages("DEFAULT").first().getMsgs().size(), 1);
    QCOMPARE(e->pages("DEFAULT").first().getMsgs().first()->userId, QString("1001"));
    QCOMPARE(e->queued(), QStringList({stroke}));
    // The stroke is stored on the page, but no redraw signal is sent for it.
    QCOMPARE(pages.count(), 0);

    e->sendLocalMessage(e->sendPointerPosition(250000, 750000), false, false);
    QCOMPARE(f.transport.cmds(), QStringList({"point"}));
    QCOMPARE(pointer.count(), 1);
    // Coordinates travel as millionths of the page, so 250000 reaches the signal as 0.25.
    QCOMPARE(pointer.first().at(0).toDouble(), 0.25);

    // A board text has no cmd: it only redraws.
    f.transport.sent.clear();
    e->sendLocalMessage(R"({"domain":"page","command":"insert","content":{"page":"0"}})", true, true);
    QCOMPARE(pages.count(), 1);
    // The redraw adds no page, and the text goes neither to the queue nor to the link.
    QCOMPARE(e->pages("DEFAULT").size(), 1);
    QCOMPARE(e->queued().size(), 1);
    QVERIFY(f.transport.sent.isEmpty());

    LogCapture log;
    // The brace is never closed, so parsing fails. The text is logged as a JSON error and dropped,
    // and the queue keeps only the stroke.
    e->sendLocalMessage("0#SYSTEM{broken", true, false);
    QVERIFY(log.contains("Error:Json错误,Json解析失败!"));
    QCOMPARE(e->queued().size(), 1);
}

void TestSocketHandler::audioQuality()
{
    TemporaryParameter *tp = TemporaryParameter::gestance();
    // Called by name through the meta-object, so the test need not wait for the timer. With no
    // quality values stored, nothing is sent.
    QMetaObject::invokeMethod(f.engine.get(), "sendAudioQuality");
    QVERIFY(f.transport.sent.isEmpty());

    // The three parts are quality, delay and loss, so "5,20,1" becomes quality 5, delay 20 and
    // lost 1. The entries with two and with four parts yield no message.
    tp->m_audioQuality = {{"1001", "5,20,1"}, {"1003", "5,20"}, {"1004", "1,2,3,4"}};
    tp->m_bitrate = "300";
    QMetaObject::invokeMethod(f.engine.get(), "sendAudioQuality");
    QCOMPARE(f.transport.sent,
             QStringList({R"(0#SYSTEM{"command":"audioQuality","content":{"userId":"1001","delay":"20","lost":"1","quality":"5","bitrate":"300","supplier":"1","videoType":"1"},"domain":"system"})"}));
    // The singleton outlives this test, so its values are cleared for the ones that follow.
    tp->m_audioQuality.clear();
    tp->m_bitrate.clear();
}

// 3 stands for wireless and 4 for everything else, an empty name included. The match is
// case-sensitive, so "Wireless" gives 4.
void TestSocketHandler::networkKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("wlan0") << "wlan0" << 3;
    QTest::newRow("wlp2s0") << "wlp2s0" << 3;
    QTest::newRow("Intel wireless adapter") << "Intel wireless adapter" << 3;
    QTest::newRow("Wireless is case-sensitive") << "Intel Wireless adapter" << 4;
    QTest::newRow("eth0") << "eth0" << 4;
    QTest::newRow("no interface") << "" << 4;
}

void TestSocketHandler::networkKind()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(SocketHandler::networkCode(name), code);

    // Set before the session is read and the engine built, so that both the word and the code can
    // follow from it.
    TemporaryParameter::gestance()->m_networkName = name;
    SocketHandlerTiming timing;
    // An hour for each timer, so none of them fires while the test runs.
    timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
    // Declared before the engine that points to it, so it is destroyed after it.
    FakeTransport link;
    SocketHandler engine(&link, timing);
    engine.setSession(StudentSession::read());
    // One network name shows up in two forms: as the word used in the compact room entry, and as
    // the number in the kept text checked below.
    QCOMPARE(engine.netType(), code == 3 ? QString("wifi") : QString("cable"));
    QVERIFY(engine.enterRoomText().contains(QString(R"("netType":"%1")").arg(code)));
    // Puts back a cable name, which the room-entry tests expect.
    TemporaryParameter::gestance()->m_networkName = "eth0";
}

QTEST_GUILESS_MAIN(TestSocketHandler)
#include "tst_sockethandler.moc"
