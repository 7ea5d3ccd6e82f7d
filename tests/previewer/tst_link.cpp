// The line link against the line-protocol stand-in: TCP lines, UDP
// datagrams, heartbeats, drops, reconnects and bad input.
#include "LineServerStub.h"
#include "previewer/link/LuTCPSocket.h"
#include "previewer/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QSignalSpy>
#include <QtTest>

using previewer::LinkTiming;
using previewer::LuTCPSocket;
using previewer::StudentData;

namespace {
// The text the link itself passes to readMsg just before it reports "up", over TCP and UDP alike,
// and again after a restart.
const QString kNotice = QStringLiteral("0#{null:0}#{\"domain\":\"server\",\"command\":\"reLogin\"}");
// Takes the place of a message's closing brace: {"after":1} goes out as {"after":1 followed by
// this tail. Expected texts below are therefore written without their last brace. The ids must
// match those set in initTestCase.
const QString kTail = QStringLiteral(",\"userId\":\"10002487\",\"lessonId\":\"1234\"}");

// Sets the heartbeats and the silence limit to a minute, far beyond a test's length, so that they
// stay quiet. A test that studies one of them lowers just that value, and what it sees can't come
// from another timer.
LinkTiming fastTiming()
{
    LinkTiming t;
    t.heartbeatMs = 60000;
    t.reconnectMs = 100;
    t.udpHeartbeatMs = 60000;
    t.udpPollMs = 5;
    t.silenceMs = 60000;
    t.connectWaitMs = 2000;
    t.reconnectWaitMs = 1000;
    return t;
}
} // namespace

// Drives a real LuTCPSocket over local sockets and judges it by three things: the signals it
// emits, the state it exposes and the texts LineServerStub receives. init() gives each test a new
// stub and resets the shared flags; useTcp() then writes the stub's ports and the transport into
// the StudentData record, which has to happen before newConnect(). Waits with QTRY run the event
// loop, while plain QCOMPARE after newConnect() shows that the result was already reported when
// the call returned.
class TestLink : public QObject
{
    Q_OBJECT
private:
    // Created in init() and deleted in cleanup(), so connection counts and received texts start
    // from zero in each test.
    LineServerStub *m_stub = nullptr;

    // The ports belong to the current stub, so this has to be called anew in each test.
    void useTcp(bool tcp)
    {
        StudentData *d = StudentData::getInstance();
        d->m_address = LineServerStub::address();
        d->m_port = m_stub->tcpPort();
        d->m_udpPort = m_stub->udpPort();
        d->m_tcpMode = tcp;
    }
    // Every signal of the link, in order.
    QStringList *watch(LuTCPSocket *link)
    {
        // On the heap so that the three lambdas and the test share one list; the calling test
        // deletes it.
        auto *events = new QStringList;
        connect(link, &LuTCPSocket::readMsg, this, [events](const QString &m) { events->append("msg " + m); });
        connect(link, &LuTCPSocket::hasNetConnects, this,
                [events](bool up) { events->append(up ? "up" : "down"); });
        connect(link, &LuTCPSocket::tcpConnectFail, this, [events] { events->append("fail"); });
        return events;
    }

private slots:
    void initTestCase()
    {
        StudentData *d = StudentData::getInstance();
        d->m_selfInfo.userId = QStringLiteral("10002487");
        d->m_teacher.userId = QStringLiteral("10002487");
        d->m_lessonId = QStringLiteral("1234");
        d->m_logTime = QStringLiteral("2026-12-17 10:00:00");
        d->m_userName = QStringLiteral("teacher");
    }
    void init()
    {
        m_stub = new LineServerStub(this);
        QVERIFY(m_stub->start());
        // Both flags are global and changed by tests: a drop sets the state to R, and the silence
        // test can finish the class.
        TemporaryParameter::gestance()->m_ipChangeState = QStringLiteral("N");
        TemporaryParameter::gestance()->m_classFinished = false;
    }
    void cleanup()
    {
        delete m_stub;
        m_stub = nullptr;
    }

    void tcpLinkUpThenHeartbeats()
    {
        useTcp(true);
        LinkTiming t = fastTiming();
        t.heartbeatMs = 50;
        LuTCPSocket link(nullptr, t);
        QStringList *events = watch(&link);
        link.newConnect();
        // No wait here: the notice and then "up" have both been emitted by the time newConnect()
        // returns.
        QCOMPARE(*events, (QStringList{"msg " + kNotice, "up"}));
        QVERIFY(link.heartbeatRunning());
        const QString beat = "0#{\"command\":\"heartBeat\",\"domain\":\"system\"" + kTail;
        // Two beats show that the timer repeats and doesn't fire just once.
        QTRY_VERIFY(m_stub->texts().count(beat) >= 2);
        QVERIFY(!m_stub->received().first().udp);
        delete events;
    }

    void tcpLineSplitOverReads()
    {
        useTcp(true);
        LuTCPSocket link(nullptr, fastTiming());
        link.newConnect();
        // The client side can be connected before the stub has accepted, so the test waits for the
        // stub before it sends.
        QTRY_COMPARE(m_stub->connectionCount(), 1);
        QSignalSpy spy(&link, &LuTCPSocket::readMsg);
        spy.clear();
        const QByteArray line = LineServerStub::toBase64(m_stub->scramble("5#{0:1}#{\"a\":\"line\"}"));
        const QByteArray next = LineServerStub::toBase64(m_stub->scramble("6#{0:1}#{\"b\":1}"));
        QVERIFY(m_stub->sendRawTcp(line.left(7)));
        // The first seven bytes have no line feed, so they stay in the buffer and no message is
        // emitted.
        QTRY_COMPARE(link.receiveBuffer(), line.left(7));
        QCOMPARE(spy.count(), 0);
        // One write ends the first line and begins the second: one message comes out and the three
        // bytes after the line feed stay buffered.
        QVERIFY(m_stub->sendRawTcp(line.mid(7) + '\n' + next.left(3)));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("5#{0:1}#{\"a\":\"line\"}"));
        QTRY_COMPARE(link.receiveBuffer(), next.left(3));
        QVERIFY(m_stub->sendRawTcp(next.mid(3) + '\n'));
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(link.receiveBuffer(), QByteArray());
    }

    void tcpDropReconnects()
    {
        useTcp(true);
        LuTCPSocket link(nullptr, fastTiming());
        QStringList *events = watch(&link);
        link.newConnect();
        // There must be an accepted connection, or the drop would have nothing to close.
        QTRY_COMPARE(m_stub->connectionCount(), 1);
        // Forgets the first "up", so the one awaited below can come only from the reconnect.
        events->clear();
        m_stub->dropConnections();
        QTRY_VERIFY(events->contains("down"));
        QCOMPARE(TemporaryParameter::gestance()->m_ipChangeState, QStringLiteral("R"));
        QVERIFY(link.reconnectRunning());
        // The count includes the dropped connection, so 2 means exactly one new one.
        QTRY_COMPARE(m_stub->acceptedCount(), 2);
        QTRY_COMPARE(events->last(), QStringLiteral("up"));
        QVERIFY(!link.reconnectRunning());
        delete events;
    }

    void disConnectStopsReconnects()
    {
        useTcp(true);
        LuTCPSocket link(nullptr, fastTiming());
        link.newConnect();
        QTRY_COMPARE(m_stub->connectionCount(), 1);
        link.disConnect();
        QVERIFY(!link.reconnectAllowed());
        QVERIFY(!link.reconnectRunning());
        QVERIFY(!link.heartbeatRunning());
        // Called directly, as if the timer had still fired: after disConnect() the slot must not
        // open a connection.
        link.reConnectSlot();
        QTest::qWait(300); // the reconnect timer's period passes without a new connection
        QCOMPARE(m_stub->acceptedCount(), 1);
    }

    void refusedConnectReportsFailure()
    {
        useTcp(true);
        QVERIFY(m_stub->setRefuseConnections(true));
        LuTCPSocket link(nullptr, fastTiming());
        QSignalSpy fail(&link, &LuTCPSocket::tcpConnectFail);
        QSignalSpy up(&link, &LuTCPSocket::hasNetConnects);
        link.newConnect();
        // The refusal is reported before newConnect() returns, once, and with no hasNetConnects in
        // either direction.
        QCOMPARE(fail.count(), 1);
        QCOMPARE(up.count(), 0);
        QVERIFY(!link.connecting());
    }

    void tcpBadInputKeepsTheLinkWorking()
    {
        useTcp(true);
        LuTCPSocket link(nullptr, fastTiming());
        link.newConnect();
        QTRY_COMPARE(m_stub->connectionCount(), 1);
        QSignalSpy spy(&link, &LuTCPSocket::readMsg);
        spy.clear();
        // Two lines, one unreadable and one empty. Each still yields a readMsg, hence the count of
        // 2.
        QVERIFY(m_stub->sendRawTcp("not base64 at all!!\n\n"));
        QTRY_COMPARE(spy.count(), 2);
        // 2 MiB without a line feed: the partial line is dropped, not kept.
        QVERIFY(m_stub->sendRawTcp(QByteArray(2 << 20, 'A')));
        QTRY_VERIFY(link.receiveBuffer().isEmpty() || link.receiveBuffer().size() < (1 << 20));
        // The condition above can already hold before the bytes arrive, so this gives them time to
        // be read before the limit is checked.
        QTest::qWait(200);
        QVERIFY(link.receiveBuffer().size() <= LuTCPSocket::kMaxBufferedBytes);
        QVERIFY(m_stub->pushLine(QStringLiteral("\n"))); // ends whatever partial tail is left
        QVERIFY(m_stub->pushLine(QStringLiteral("7#{0:1}#{\"ok\":1}")));
        // Looks at the last message because the leftover tail may produce messages of its own
        // first.
        QTRY_VERIFY(!spy.isEmpty() && spy.last().at(0).toString() == QStringLiteral("7#{0:1}#{\"ok\":1}"));
    }

    void udpStartHeartbeatsAndAcknowledgements()
    {
        useTcp(false);
        LinkTiming t = fastTiming();
        t.udpHeartbeatMs = 50;
        LuTCPSocket link(nullptr, t);
        QStringList *events = watch(&link);
        link.newConnect();
        QCOMPARE(*events, (QStringList{"msg " + kNotice, "up"}));
        // The UDP beat differs from the TCP one: it carries SYSTEM after the 0# and puts the
        // domain before the command.
        const QString beat = "0#SYSTEM{\"domain\":\"system\",\"command\":\"heartBeat\"" + kTail;
        QTRY_VERIFY(m_stub->texts().contains(beat));
        const LineServerStub::Received first = m_stub->received().first();
        QVERIFY(first.udp);
        // The ids also travel as numbers in the datagram's header, apart from the text's own
        // userId and lessonId.
        QCOMPARE(first.userId, quint64(10002487));
        QCOMPARE(first.lessonId, quint64(1234));
        // Drops the heartbeats seen so far; later ones keep coming every 50 ms, so the
        // acknowledgement is picked out by its command.
        m_stub->clearReceived();
        events->clear();

        const QString zero = QStringLiteral("0#{0:5}#{\"domain\":\"draw\",\"command\":\"trail\"}");
        const QString five = QStringLiteral("5#{0:5}#{\"domain\":\"page\",\"command\":\"goto\"}");
        const QString zeroResponse = QStringLiteral("0#{0:5}#{\"domain\":\"server\",\"command\":\"response\"}");
        QVERIFY(m_stub->pushDatagram({zero, five, zeroResponse}));
        QTRY_COMPARE(events->size(), 3);
        QCOMPARE(*events, (QStringList{"msg " + zero, "msg " + five, "msg " + zeroResponse}));
        // One acknowledgement for three texts. The text numbered 0 gets it, the one numbered 5
        // doesn't, and neither does the response, so two ends can't go on answering each other's
        // responses.
        const QString ack =
            "0#SYSTEM{\"domain\":\"system\",\"command\":\"response\",\"content\":{\"currentIndex\":\"0\"}" + kTail;
        QTRY_COMPARE(m_stub->textsWith("\"response\""), QStringList{ack});
        delete events;
    }

    void udpIgnoresOtherSenders()
    {
        useTcp(false);
        LuTCPSocket link(nullptr, fastTiming());
        link.newConnect();
        // Sent by hand because the timer is set to a minute; the stub has to hear from the link
        // before the test makes it send.
        link.heartBeat();
        QTRY_VERIFY(!m_stub->received().isEmpty());
        QSignalSpy spy(&link, &LuTCPSocket::readMsg);
        QVERIFY(m_stub->sendFromOtherPort({QStringLiteral("0#{0:1}#{\"domain\":\"server\",\"command\":\"changeCmd\"}")}));
        // The datagram was read and counted, so the empty spy below means it was ignored and not
        // merely late.
        QTRY_COMPARE(link.foreignDatagrams(), 1);
        QCOMPARE(spy.count(), 0);
        QVERIFY(m_stub->pushDatagram({QStringLiteral("3#{0:1}#{}")}));
        QTRY_COMPARE(spy.count(), 1);
    }

    void udpBadFramesAndLongTexts()
    {
        useTcp(false);
        LuTCPSocket link(nullptr, fastTiming());
        link.newConnect();
        link.heartBeat();
        QTRY_VERIFY(!m_stub->received().isEmpty());
        QSignalSpy spy(&link, &LuTCPSocket::readMsg);
        // The length bytes are little-endian: ff ff claims 65535 bytes where 6 arrived.
        QVERIFY(m_stub->sendRawUdp(QByteArray("\xff\xff\x01\x02\x03\x04", 6)));
        // A length of 1 is less than the two length bytes and the line feed need, so this frame
        // yields nothing either.
        QVERIFY(m_stub->sendRawUdp(QByteArray("\x01\x00\n\n", 4)));
        QVERIFY(m_stub->pushDatagram({QStringLiteral("4#{0:1}#{}")}));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("4#{0:1}#{}"));

        m_stub->clearReceived();
        // Longer than a UDP datagram can carry, so it isn't sent; the short message after it is
        // the only one to arrive.
        link.sendMsg(QString(65600, QLatin1Char('x')));
        link.sendMsg(QStringLiteral("{\"after\":1}"));
        QTRY_COMPARE(m_stub->texts().size(), 1);
        QCOMPARE(m_stub->texts().first(), "{\"after\":1" + kTail);
    }

    void udpSilenceRestartsTheLink_data()
    {
        QTest::addColumn<bool>("finished");
        QTest::newRow("class running: down, then up at once") << false;
        QTest::newRow("class finished: stays down") << true;
    }
    void udpSilenceRestartsTheLink()
    {
        QFETCH(bool, finished);
        useTcp(false);
        LinkTiming t = fastTiming();
        t.silenceMs = 100;
        LuTCPSocket link(nullptr, t);
        QStringList *events = watch(&link);
        link.newConnect();
        events->clear();
        // Set after the link is up, so it is the state at the moment of silence that decides
        // between restart and stop.
        TemporaryParameter::gestance()->m_classFinished = finished;
        QTRY_VERIFY(events->contains("down"));
        if (finished) {
            QCOMPARE(*events, QStringList{"down"});
            QVERIFY(!link.udpRunning());
        } else {
            // Only the first three events are compared: the stub stays silent, so another restart
            // may already have followed.
            QCOMPARE(events->mid(0, 3), (QStringList{"down", "msg " + kNotice, "up"}));
            QVERIFY(link.udpRunning());
        }
        TemporaryParameter::gestance()->m_classFinished = false;
        delete events;
    }
};

// The link needs an event loop but no windows, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
