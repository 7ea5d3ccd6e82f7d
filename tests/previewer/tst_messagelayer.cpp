// The previewer's message layer: acknowledgement and de-duplication, the
// room-entry text, the send pump, audio-quality reports and the server-line
// walk, against the line-protocol stand-in.
#include "LineServerStub.h"
#include "previewer/link/SocketHandler.h"
#include "previewer/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

using previewer::MessageLayerTiming;
using previewer::SocketHandler;
using previewer::StudentData;

namespace {
// Closes every text the client sends: the shared fields and the final brace. A queued {"a":1}
// loses its own last brace and goes out as {"a":1,"userId":"10002487","lessonId":"1234"}.
const QString kTail = QStringLiteral(",\"userId\":\"10002487\",\"lessonId\":\"1234\"}");
const QString kMd5 = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");

QStringList g_log;
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_log.append(msg);
}

// One call of parseMsg(), kept as it was received.
struct Parsed
{
    QString sequence, sender, body;
};

// The layer with its seam recorded.
class RecordingHandler : public SocketHandler
{
public:
    using SocketHandler::SocketHandler;
    QList<Parsed> parsed;

protected:
    // Records first and then calls the base, so the layer still acts on the message. The length of
    // parsed shows how many lines got past the de-duplication.
    void parseMsg(const QString &sequence, const QString &sender, const QString &body) override
    {
        parsed.append(Parsed{sequence, sender, body});
        SocketHandler::parseMsg(sequence, sender, body);
    }
};

// A test that passes a clock moves the layer's time by hand. The lambda keeps only the pointer, so
// the variable must outlive the handler; without a clock the default time source stays in place.
MessageLayerTiming fastTiming(qint64 *clock = nullptr)
{
    MessageLayerTiming t;
    t.pumpMs = 10;
    // A minute is far longer than the waits in these tests, which keeps the timed reconnect from
    // mixing into what they count.
    t.link.reconnectMs = 60000;
    t.link.udpPollMs = 5;
    t.link.connectWaitMs = 2000;
    // A fixed wired name makes the netType in the room-entry text the same on every machine.
    t.networkName = [] { return QStringLiteral("eth0"); };
    if (clock)
        t.now = [clock] { return *clock; };
    return t;
}

// The expected acknowledgement, compared character by character, so spelling and key order count.
// The outer object is left open here because kTail brings its closing brace: for "5" the middle
// reads "currentIndex":"5"} and the tail follows.
QString ackOf(const QString &n)
{
    return "0#SYSTEM{\"doamin\":\"system\",\"command\":\"response\",\"content\":{\"currentIndex\":\"" + n + "\"}"
        + kTail;
}
} // namespace

class TestMessageLayer : public QObject
{
    Q_OBJECT
private:
    LineServerStub *m_stub = nullptr;

    // Handlers take their address and ports from the shared record, so this has to run before a
    // link is opened. init() calls it for every test; a test that needs other lines overwrites the
    // fields afterwards.
    void launchOnStub(bool tcp = true)
    {
        StudentData *d = StudentData::getInstance();
        d->m_address = LineServerStub::address();
        d->m_port = m_stub->tcpPort();
        d->m_udpPort = m_stub->udpPort();
        d->m_tcpMode = tcp;
    }

private slots:
    void initTestCase()
    {
        StudentData *d = StudentData::getInstance();
        d->m_selfInfo.userId = QStringLiteral("10002487");
        // The same id as the user's own; the room-entry text is then expected to carry userType
        // teacher.
        d->m_teacher.userId = QStringLiteral("10002487");
        d->m_lessonId = QStringLiteral("1234");
        d->m_logTime = QStringLiteral("2026-12-17 10:00:00");
        d->m_userName = QString::fromUtf8("李老师");
        d->m_appVersion = QStringLiteral("2.4.001");
        d->m_md5Pwd = kMd5;
        d->m_token = QStringLiteral("tok-secret-123456");
        d->m_osName = QStringLiteral("Linux");
        d->m_mobileNo = QStringLiteral("138");
        d->m_deviceInfo = QStringLiteral("pc");
        d->m_lat = QStringLiteral("0");
        d->m_lng = QStringLiteral("0");
    }
    void init()
    {
        m_stub = new LineServerStub(this);
        QVERIFY(m_stub->start());
        // This object is shared by the whole process, so whatever an earlier test left in it is
        // put back here. addressWalk(), for one, changes the address list and the change flag.
        TemporaryParameter *t = TemporaryParameter::gestance();
        t->m_ipChangeState = QStringLiteral("N");
        t->m_classFinished = false;
        t->m_lastServerTime = 0;
        t->m_serverAddressItems.clear();
        t->m_audioQuality.clear();
        // Comes last because the ports exist only once the stub has started.
        launchOnStub();
    }
    void cleanup()
    {
        delete m_stub;
        m_stub = nullptr;
    }

    void constructionLeavesTheLinkIdle()
    {
        SocketHandler h(nullptr, fastTiming());
        // Five pump periods of 10 ms, long enough for a connection begun by the constructor to
        // show up at the stub.
        QTest::qWait(50);
        QCOMPARE(m_stub->acceptedCount(), 0);
        QVERIFY(!h.pumpRunning());
        QCOMPARE(TemporaryParameter::gestance()->m_currentCoursewareId, QStringLiteral("DEFAULT"));
    }

    void restGoodIpList_data()
    {
        QTest::addColumn<QStringList>("ips");
        QTest::addColumn<QStringList>("after");
        // The launch address changes places with the last line instead of being moved behind it,
        // so the middle line keeps its position and the former last one becomes first.
        QTest::newRow("launch address swapped to the end")
            << QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.3"} << QStringList{"127.0.0.3", "127.0.0.2", "127.0.0.1"};
        // A launch address that is not in the list is added at the end, with the ports from the
        // record.
        QTest::newRow("launch address appended") << QStringList{"127.0.0.2"} << QStringList{"127.0.0.2", "127.0.0.1"};
        QTest::newRow("no lines") << QStringList() << QStringList{"127.0.0.1"};
    }
    void restGoodIpList()
    {
        QFETCH(QStringList, ips);
        QFETCH(QStringList, after);
        QVariantList &items = TemporaryParameter::gestance()->m_serverAddressItems;
        for (const QString &ip : ips)
            items.append(QVariantMap{{"ip", ip}, {"port", "5122"}, {"udpPort", "5120"}});
        // Replaces the stub's ports with those of the list entries, so the port checks below hold
        // both for a swapped line and for an appended one. Nothing connects in this test.
        StudentData::getInstance()->m_port = 5122;
        StudentData::getInstance()->m_udpPort = 5120;
        SocketHandler::restGoodIpList();
        QStringList got;
        for (const QVariant &v : items)
            got.append(v.toMap().value("ip").toString());
        QCOMPARE(got, after);
        const QVariantMap last = items.last().toMap();
        QCOMPARE(last.value("port").toString(), QStringLiteral("5122"));
        QCOMPARE(last.value("udpPort").toString(), QStringLiteral("5120"));
    }

    void enterRoomAsTheStandInDecodesIt()
    {
        qInstallMessageHandler(capture);
        g_log.clear();
        {
            // The inner block destroys the handler while the capture is still installed, so what
            // it logs on the way down is searched too.
            SocketHandler h(nullptr, fastTiming());
            h.link()->newConnect();
            QTRY_COMPARE(m_stub->textsWith("enterRoom").size(), 1);
        }
        qInstallMessageHandler(nullptr);
        const QString text = m_stub->textsWith("enterRoom").first();
        // The comparison is on text and not on parsed JSON, so the order of the keys is fixed as
        // well. Number 1 goes to this request, which is why the first queued message in the pump
        // test is number 2.
        const QString head = QString::fromUtf8(
            "1#SYSTEM{\"command\":\"enterRoom\",\"content\":{\"flag\":\"N\",\"logTime\":\"2026-12-17 10:00:00\","
            "\"plat\":\"T\",\"userName\":\"李老师\",\"qqvoiceVersion\":\"1.8.2\",\"appVersion\":\"2.4.001\","
            "\"recordVersion\":\"2.3.2\",\"MD5Pwd\":\"");
        QVERIFY2(text.startsWith(head), qPrintable(text));
        // Head and end are compared exactly. What lies between them, from the value of MD5Pwd on,
        // is covered only by the JSON check below.
        QVERIFY(text.endsWith("\"userType\":\"teacher\",\"sysInfo\":\"Linux\",\"phone\":\"138\",\"lessonId\":\"1234\","
                              "\"deviceInfo\":\"pc\",\"lat\":\"0\",\"lng\":\"0\",\"netType\":\"4\",\"appSource\":\"LUMO\"},"
                              "\"domain\":\"system\""
                              + kTail));
        // "1#SYSTEM" has eight characters, so what remains is the JSON object alone.
        QVERIFY(!QJsonDocument::fromJson(text.mid(8).toUtf8()).isNull());
        // Neither the digest, the token nor any outgoing text reaches the log.
        for (const QString &line : qAsConst(g_log)) {
            QVERIFY2(!line.contains(kMd5), qPrintable(line));
            QVERIFY2(!line.contains("tok-secret-123456"), qPrintable(line));
            QVERIFY2(!line.contains("enterRoom"), qPrintable(line));
        }
    }

    void netTypeOnAWirelessInterface()
    {
        // An interface name such as wlp2s0 gives 3 and eth0 gives 4. The builder is static, so no
        // handler or connection is needed.
        QVERIFY(SocketHandler::buildEnterRoomMessage("wlp2s0").contains("\"netType\":\"3\""));
        QVERIFY(SocketHandler::buildEnterRoomMessage("eth0").contains("\"netType\":\"4\""));
    }

    void readMessageAcknowledgesAndDeDuplicates()
    {
        RecordingHandler h(nullptr, fastTiming());
        h.link()->newConnect();
        // The room entry is awaited before the list is cleared. Cleared too early, the list could
        // still receive that text and the exact comparison with one acknowledgement would fail.
        QTRY_VERIFY(!m_stub->textsWith("enterRoom").isEmpty());
        m_stub->clearReceived();
        h.parsed.clear();
        const QString body = QStringLiteral("{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"2\"}}");
        const QString line = LineServerStub::serverLine("5", "12", 1600000000000, body);
        QVERIFY(m_stub->pushLine(line));
        // The acknowledgement names the sequence of the line, while parseMsg() gets sequence,
        // sender and body as separate strings and the time goes to m_lastServerTime.
        QTRY_COMPARE(m_stub->texts(), QStringList{ackOf("5")});
        QCOMPARE(h.parsed.size(), 1);
        QCOMPARE(h.parsed.at(0).sequence, QStringLiteral("5"));
        QCOMPARE(h.parsed.at(0).sender, QStringLiteral("12"));
        QCOMPARE(h.parsed.at(0).body, body);
        QCOMPARE(TemporaryParameter::gestance()->m_lastServerTime, qint64(1600000000000));

        // The same line once more: it is acknowledged a second time, but parsed stays at one
        // entry.
        QVERIFY(m_stub->pushLine(line));
        QTRY_COMPARE(m_stub->texts().size(), 2);
        QCOMPARE(m_stub->texts().last(), ackOf("5"));
        QCOMPARE(h.parsed.size(), 1);

        // Sequence 0: neither acknowledged nor taken for a repeat.
        const QString zero = LineServerStub::serverLine("0", "0", 1600000000001, body);
        // Both copies are parsed, taking the count from 1 to 3. No acknowledgement is added, and
        // the last sequence stays at 5, so a 0 in between does not disturb the detection of
        // repeats.
        QVERIFY(m_stub->pushLine(zero));
        QVERIFY(m_stub->pushLine(zero));
        QTRY_COMPARE(h.parsed.size(), 3);
        QCOMPARE(m_stub->texts().size(), 2);
        QCOMPARE(h.lastReceivedSequence(), QStringLiteral("5"));
    }

    void linkUpNoticeLeavesSequenceAndTime()
    {
        RecordingHandler h(nullptr, fastTiming());
        TemporaryParameter::gestance()->m_lastServerTime = 77;
        // The notice carries sequence 0, sender null and time 0. It still has to reach parseMsg(),
        // but a time of 0 must not overwrite the 77 set before.
        h.readMessage(QStringLiteral("0#{null:0}#{\"domain\":\"server\",\"command\":\"reLogin\"}"));
        QCOMPARE(h.lastReceivedSequence(), QStringLiteral("0"));
        QCOMPARE(TemporaryParameter::gestance()->m_lastServerTime, qint64(77));
        QCOMPARE(h.parsed.size(), 1);
    }

    void badLines_data()
    {
        QTest::addColumn<QString>("line");
        // The number of parseMsg() calls expected from the line alone.
        QTest::addColumn<int>("parsed");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("no hash") << "12345" << 0;
        // Without a purely numeric sequence before the first hash, a line is dropped whole; the
        // rows above and below show the same for a missing hash and an empty sequence.
        QTest::newRow("sequence not digits") << "5a#{1:2}#{}" << 0;
        QTest::newRow("leading hash") << "#{1:2}#{}" << 0;
        // From here on the sequence is valid, so the line is passed on even though its header or
        // body is damaged.
        QTest::newRow("no colon") << "6#{12}#{\"a\":1}" << 1;
        QTest::newRow("one hash") << "7#{12:5}" << 1;
        // The closing brace is missing, so the body cannot be parsed as JSON, yet the token in it
        // must still not appear in the log.
        QTest::newRow("not JSON, secret masked") << "8#{1:2}#{\"token\":\"tok-secret-123456\"" << 1;
        QTest::newRow("JSON array") << "9#{1:2}#[1,2]" << 1;
        QTest::newRow("time not a number") << "10#{1:abc}#{}" << 1;
    }
    void badLines()
    {
        QFETCH(QString, line);
        QFETCH(int, parsed);
        qInstallMessageHandler(capture);
        g_log.clear();
        RecordingHandler h(nullptr, fastTiming());
        h.readMessage(line);
        qInstallMessageHandler(nullptr);
        QCOMPARE(h.parsed.size(), parsed);
        for (const QString &l : qAsConst(g_log))
            QVERIFY2(!l.contains("tok-secret-123456"), qPrintable(l));
        // No row uses sequence 99, so this line cannot be taken for a repeat. It shows that the
        // handler still works after the damaged one.
        h.readMessage(QStringLiteral("99#{1:2}#{\"domain\":\"server\",\"command\":\"x\"}"));
        QCOMPARE(h.parsed.size(), parsed + 1);
    }

    void pumpSendsOneAtATime()
    {
        // Declared before the handler, which reads it through a pointer for as long as it lives.
        qint64 clock = 0;
        // The stub stays silent, so the first message remains in flight until the test itself
        // releases it.
        m_stub->setAcknowledge(false);
        SocketHandler h(nullptr, fastTiming(&clock));
        h.enqueue(QStringLiteral("{\"a\":1}"));
        h.enqueue(QStringLiteral("{\"b\":2}"));
        h.link()->newConnect();
        // Opening the link starts both the pump and the audio-quality timer; construction alone
        // leaves the pump stopped.
        QVERIFY(h.pumpRunning());
        QVERIFY(h.audioQualityRunning());
        QTest::qWait(60);
        QCOMPARE(m_stub->textsWith("\"a\"").size(), 0); // not ready yet
        h.setReady(true);
        QTRY_COMPARE(m_stub->textsWith("\"a\"").size(), 1);
        // The entry request used number 1, so this one is number 2.
        QCOMPARE(m_stub->textsWith("\"a\"").first(), "2#{\"a\":1" + kTail);
        QTest::qWait(60);
        QCOMPARE(m_stub->textsWith("\"b\"").size(), 0); // waits for the acknowledgement
        // Moves the layer's time past the resend limit without any real waiting. The repeat keeps
        // number 2 and the same text, and the second message still has to wait.
        clock += 3001;
        QTRY_COMPARE(m_stub->textsWith("\"a\"").size(), 2); // sent again unchanged
        QCOMPARE(m_stub->textsWith("\"a\"").last(), "2#{\"a\":1" + kTail);
        QCOMPARE(m_stub->textsWith("\"b\"").size(), 0);
        // The answer names index 9 although number 2 is in flight, and the pump moves on all the
        // same: the index is not matched against the message sent.
        QVERIFY(m_stub->pushLine(LineServerStub::serverLine(
            "0", "0", 1, QStringLiteral("{\"domain\":\"server\",\"command\":\"response\",\"content\":{\"currentIndex\":\"9\"}}"))));
        QTRY_COMPARE(m_stub->textsWith("\"b\"").size(), 1);
        QCOMPARE(m_stub->textsWith("\"b\"").first(), "3#{\"b\":2" + kTail);
        // The second message is already on its way, and the queue lists only what has not been
        // sent.
        QCOMPARE(h.queuedMessages(), QStringList());
    }

    void releasedByStartClassAndLinkUp_data()
    {
        QTest::addColumn<QString>("release");
        QTest::newRow("startClass") << "startClass";
        QTest::newRow("link up") << "up";
    }
    void releasedByStartClassAndLinkUp()
    {
        QFETCH(QString, release);
        SocketHandler h(nullptr, fastTiming());
        h.link()->newConnect();
        h.setReady(true);
        h.enqueue(QStringLiteral("{\"a\":1}"));
        QTRY_COMPARE(m_stub->textsWith("\"a\"").size(), 1);
        h.enqueue(QStringLiteral("{\"b\":2}"));
        // The first message is still open, so the second one has to wait for one of the two
        // releases.
        QVERIFY(!h.acknowledged());
        // Either the server's startClass command is fed in directly, or justChangeIp(true) reports
        // the link as up. Both must let the next message go.
        if (release == QLatin1String("startClass"))
            h.readMessage(QStringLiteral("3#{0:1}#{\"domain\":\"server\",\"command\":\"startClass\",\"content\":{}}"));
        else
            h.justChangeIp(true);
        QTRY_COMPARE(m_stub->textsWith("\"b\"").size(), 1);
    }

    void reLoginPutsTheTextInFlightBack_data()
    {
        QTest::addColumn<QString>("inFlight");
        QTest::addColumn<QString>("key");
        // The hash is also the separator of the line format, so a text cut at each hash would come
        // back as {"x":"a.
        QTest::newRow("a text with a hash") << "{\"x\":\"a#b\"}" << "\"x\"";
        // A queued answer of the room-entry commands' names is still a queued message.
        QTest::newRow("a queued enterRoom order")
            << "{\"command\":\"enterRoom\",\"content\":{\"userId\":\"7\"},\"domain\":\"auth\"}" << "\"auth\"";
        // No message of the queue is in flight here, only the entry request. That one must not be
        // put into the queue, as a new one is sent anyway.
        QTest::newRow("the entry request itself") << QString() << QString();
    }
    void reLoginPutsTheTextInFlightBack()
    {
        QFETCH(QString, inFlight);
        QFETCH(QString, key);
        SocketHandler h(nullptr, fastTiming());
        h.link()->newConnect();
        QStringList back;
        if (!inFlight.isEmpty()) {
            h.setReady(true);
            h.enqueue(inFlight);
            QTRY_COMPARE(m_stub->textsWith(key).size(), 1);
            back.append(inFlight);
        }
        h.enqueue(QStringLiteral("{\"y\":1}"));
        back.append(QStringLiteral("{\"y\":1}"));
        // Holds the pump back so that it does not send from the queue before the comparison.
        h.setReady(false);
        h.readMessage(QStringLiteral("0#{null:0}#{\"domain\":\"server\",\"command\":\"reLogin\"}"));
        // The message in flight returns to the head of the queue, ahead of the one never sent, so
        // the original order is kept. The new entry request then takes its place in flight.
        QCOMPARE(h.queuedMessages(), back);
        QVERIFY(h.inFlightMessage().contains("enterRoom"));
    }

    void audioQualityReports()
    {
        TemporaryParameter *t = TemporaryParameter::gestance();
        // The values are split at the commas into quality, delay and lost, so "2,50,0" gives
        // quality 2, delay 50 and lost 0. Users 8 and 9 have two and four parts and get no report.
        t->m_audioQuality = {{"7", "2,50,0"}, {"8", "1,2"}, {"9", "1,2,3,4"}};
        t->m_bitrate = QStringLiteral("64");
        SocketHandler h(nullptr, fastTiming());
        h.link()->newConnect();
        m_stub->clearReceived();
        // Called directly instead of waiting for the timer. The report goes out with number 0 and
        // does not pass through the queue.
        h.sendAudioQuality();
        const QString report = "0#SYSTEM{\"command\":\"audioQuality\",\"content\":{\"userId\":\"7\",\"delay\":\"50\","
                               "\"lost\":\"0\",\"quality\":\"2\",\"bitrate\":\"64\",\"supplier\":\"1\",\"videoType\":\"1\"},"
                               "\"domain\":\"system\""
            + kTail;
        QTRY_COMPARE(m_stub->textsWith("audioQuality"), QStringList{report});
        t->m_audioQuality.clear();
    }

    void noLinesFailsAtOnce()
    {
        SocketHandler h(nullptr, fastTiming());
        TemporaryParameter::gestance()->m_serverAddressItems.clear();
        QSignalSpy result(&h, &SocketHandler::autoChangeIpResult);
        h.autoChangeIp();
        // The result is there as soon as the call returns, since without lines there is nothing to
        // try.
        QCOMPARE(result.count(), 1);
        QCOMPARE(result.at(0).at(0).toString(), QStringLiteral("autoChangeIpFail"));
    }

    void addressWalk()
    {
        // Three lines on loopback addresses whose ports are closed.
        StudentData *d = StudentData::getInstance();
        // Listening for a moment yields a port that was free. Once it is closed again, connections
        // are refused at once instead of running into a timeout.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString closedPort = QString::number(probe.serverPort());
        probe.close();
        d->m_address = QStringLiteral("127.0.0.2");
        d->m_port = closedPort.toInt();
        d->m_tcpMode = true;
        MessageLayerTiming timing = fastTiming();
        // A silent UDP link counts as dropped after 50 ms, which keeps the later part of the walk
        // short.
        timing.link.silenceMs = 50;
        SocketHandler h(nullptr, timing);
        QVariantList &items = TemporaryParameter::gestance()->m_serverAddressItems;
        items.clear();
        for (const QString ip : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
            items.append(QVariantMap{{"ip", ip}, {"port", closedPort}, {"udpPort", closedPort}});
        QSignalSpy result(&h, &SocketHandler::autoChangeIpResult);
        qInstallMessageHandler(capture);
        g_log.clear();
        h.autoChangeIp();
        qInstallMessageHandler(nullptr);
        QStringList tried;
        for (const QString &l : qAsConst(g_log)) {
            // Counted from 0, the fourth word of this log line is the address, after the function
            // name and "no connection to".
            if (l.startsWith("LuTCPSocket::newConnect no connection to"))
                tried.append(l.section(' ', 4, 4));
        }
        // The walk starts with the line after the current address and wraps round, so the launch
        // address comes last. All three TCP attempts happen inside the one call.
        QCOMPARE(tried, (QStringList{"127.0.0.3", "127.0.0.4", "127.0.0.2"}));
        // The fourth switch is by UDP, on line 2, and counts as up at once.
        QCOMPARE(h.addressSwitchCount(), 4);
        QCOMPARE(d->m_address, QStringLiteral("127.0.0.3"));
        QVERIFY(!d->m_tcpMode);
        // The change to UDP is not yet reported as a success; signals come only with the silent
        // drops below.
        QCOMPARE(result.count(), 0);

        // Every third silent drop moves on, announced with "C": lines 3 and 1, then failure.
        QStringList flags;
        // The flag is read while the signal is being delivered, because the shared value may have
        // changed again by the time the test looks.
        connect(&h, &SocketHandler::autoChangeIpResult, this, [&flags](const QString &r) {
            if (r == QLatin1String("autoChangeIpSuccess"))
                flags.append(TemporaryParameter::gestance()->m_ipChangeState);
        });
        // Each move gives two signals, the notice that the view is shown and then the result, so
        // the expected counts go 2, 4, 6.
        QTRY_COMPARE_WITH_TIMEOUT(result.count(), 2, 5000);
        QCOMPARE(result.at(0).at(0).toString(), QStringLiteral("showAutoChangeIpview"));
        QCOMPARE(result.at(1).at(0).toString(), QStringLiteral("autoChangeIpSuccess"));
        QCOMPARE(d->m_address, QStringLiteral("127.0.0.4"));
        QTRY_COMPARE_WITH_TIMEOUT(result.count(), 4, 5000);
        QCOMPARE(result.at(3).at(0).toString(), QStringLiteral("autoChangeIpSuccess"));
        QCOMPARE(d->m_address, QStringLiteral("127.0.0.2"));
        // Four switches from the first call and one for each of the two moves since.
        QCOMPARE(h.addressSwitchCount(), 6);
        QCOMPARE(flags, (QStringList{"C", "C"}));
        // The third round finds no line left: the view is announced again, but failure follows,
        // the count of switches stays at 6 and the address is the one on which UDP began.
        QTRY_COMPARE_WITH_TIMEOUT(result.count(), 6, 5000);
        QCOMPARE(result.at(4).at(0).toString(), QStringLiteral("showAutoChangeIpview"));
        QCOMPARE(result.at(5).at(0).toString(), QStringLiteral("autoChangeIpFail"));
        QCOMPARE(h.addressSwitchCount(), 6);
        QCOMPARE(d->m_address, QStringLiteral("127.0.0.3"));
        h.link()->resetDisConnect(false);
        h.autoChangeIp();
        QCOMPARE(result.last().at(0).toString(), QStringLiteral("autoChangeIpFail"));
        QCOMPARE(d->m_address, QStringLiteral("127.0.0.4"));
    }
};

// Runs on a QCoreApplication: sockets and timers need an event loop, but no display.
QTEST_GUILESS_MAIN(TestMessageLayer)
#include "tst_messagelayer.moc"
