/*
 * Runs the client's long link against a local server stub and measures when its heartbeats arrive.
 * The stub's signals record the connect and each noop packet on one clock. After two noops the
 * test checks the gaps between these times, then the content of the packets. The signals are
 * delivered while the QTRY macros run the event loop.
 */
#include "ClassroomServerStub.h"
#include "LongLinkKit.h"
#include "LongLinkManager.h"

#include <QElapsedTimer>
#include <QtTest>

// The heartbeat at its real period: the one slow test of the long link.
class TestLongLinkNoop : public QObject
{
    Q_OBJECT
private slots:
    void noopEvery5000ms();
};

void TestLongLinkNoop::noopEvery5000ms()
{
    ClassroomServerStub server;
    QVERIFY(server.start());
    QElapsedTimer clock;
    clock.start();
    // -1 stands for not connected yet, as 0 ms is a possible reading of the clock.
    qint64 connectedAt = -1;
    QList<qint64> noopTimes;
    connect(&server, &ClassroomServerStub::clientConnected, this, [&] { connectedAt = clock.elapsed(); });
    connect(&server, &ClassroomServerStub::packetReceived, this, [&](const ClassroomServerStub::Packet &p) {
        if (p.commandId == ClassroomServerStub::kNoopCmd)
            noopTimes << clock.elapsed();
    });

    QCOMPARE(mars::stn::LongLinkKit::timings().noopIntervalMs, 0); // the packer's period
    LongLinkManager *m = LongLinkManager::getInstance();
    m->setLongLinkAddress("127.0.0.1", server.port(), "");
    m->makeSureConnected();
    QTRY_VERIFY(connectedAt >= 0);
    // Two periods take about 10000 ms; the rest of the 12000 is room for late timers.
    QTRY_COMPARE_WITH_TIMEOUT(noopTimes.size(), 2, 12000);

    // The first gap starts at the connect, so a heartbeat sent right after connecting fails as
    // surely as a late one.
    const QList<qint64> gaps{noopTimes[0] - connectedAt, noopTimes[1] - noopTimes[0]};
    for (qint64 gap : gaps)
        QVERIFY2(gap >= 4500 && gap <= 5500, qPrintable(QStringLiteral("gap %1 ms").arg(gap)));

    for (const ClassroomServerStub::Packet &p : server.packets(ClassroomServerStub::kNoopCmd)) {
        QCOMPARE(p.headerLength, 20u);
        QCOMPARE(p.clientVersion, 0u);
        QCOMPARE(p.sequence, 0xFFFFFFFFu);
        QCOMPARE(p.bodyLength, 49u);
        QCOMPARE(p.body, QByteArray("0#SYSTEM{\"command\":\"heartBeat\",\"domain\":\"system\"}"));
    }
    QCOMPARE(server.packets().size(), 2); // nothing else on the link
    m->stop();
}

QTEST_GUILESS_MAIN(TestLongLinkNoop)
#include "tst_longlinknoop.moc"
