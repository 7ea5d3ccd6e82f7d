// One ping on a worker thread, with the fake ping first on PATH.
#include "FakePing.h"
#include "PingThread.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using onetoone_sitin::PingThread;

// Checks the text results PingThread reports for one run against a fake ping executable. The fake
// goes first on PATH once, before a thread starts, and the shared FakePing is then switched to
// another mode for each data row. A thread takes its options, is started with an address and
// answers by signal, which the test waits for in the event loop. The last test follows a thread
// past its result to its destruction.
class TestSitinPingThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void results_data();
    void results();
    void deletesItself();

private:
    FakePing m_ping;
};

void TestSitinPingThread::initTestCase()
{
    QVERIFY(m_ping.isValid());
    m_ping.putFirstOnPath();
}

void TestSitinPingThread::results_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("boundMs");
    QTest::addColumn<QString>("lost");
    QTest::addColumn<QString>("delay");
    QTest::newRow("all answered") << QByteArray("all") << 10000 << "0" << "35";
    QTest::newRow("three lost") << QByteArray("some") << 10000 << "3" << "35";
    QTest::newRow("none answered") << QByteArray("none") << 10000 << "5" << "5(100%)";
    QTest::newRow("not resolved") << QByteArray("unresolved") << 10000 << "1" << "-1";
    // The bound is 300 ms here against 10000 elsewhere, so the run is cut short and reports the
    // same pair as an unresolved name: 1 and -1.
    QTest::newRow("hangs past the bound") << QByteArray("hang") << 300 << "1" << "-1";
}

void TestSitinPingThread::results()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, boundMs);
    m_ping.setMode(mode);
    m_ping.forgetRun();
    PingRunner::Options options = PingThread::sitinOptions();
    options.boundMs = boundMs;
    auto *thread = new PingThread(this, options);
    QSignalSpy result(thread, &PingThread::sigSendPingInfor);
    thread->startPing(QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(result.size(), 1, 15000);
    QCOMPARE(result.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    QTEST(result.at(0).at(1).toString(), "lost");
    QTEST(result.at(0).at(2).toString(), "delay");
    if (mode == "all")
        QVERIFY(m_ping.recordedArguments().contains(QStringLiteral("5")));
}

void TestSitinPingThread::deletesItself()
{
    m_ping.setMode("all");
    // The QPointer turns null when the thread object is destroyed, long before the parent would
    // delete it.
    QPointer<PingThread> thread = new PingThread(this);
    thread->startPing(QStringLiteral("127.0.0.1"));
    QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 15000);
}

QTEST_MAIN(TestSitinPingThread)
#include "tst_sitinpingthread.moc"
