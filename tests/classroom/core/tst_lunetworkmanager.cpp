/*
 * Checks how a ping measurement becomes a line grade and how the adapter delivers it. Each
 * measurement runs in a worker that is a child of the adapter, sends at most one result and then
 * deletes itself, so the tests wait for the workers to be gone before they count signals. A fake
 * ping placed first on the path and fixture files for CPU times and routes make the values
 * predictable. A result is four texts in order: grade, delay, packets lost and CPU load.
 */
#include "tests/fixtures/fakeping/FakePing.h"
#include "CpuTimes.h"
#include "LuNetworkManager.h"
#include "LuNetworkManagerAdapert.h"
#include "PingReport.h"
#include "RouteTable.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {
// One day, 86,400,000 ms, which still fits an int. The adapter's own timer stays quiet, so a test
// gets only the measurements it asks for.
constexpr int kNoTimer = 24 * 3600 * 1000;

// Ten packets per run, which is where "10(100%)" in the tables comes from. The bound limits the
// whole ping, and the short CPU sample keeps each run quick.
LuNetworkManager::Options quickOptions(int boundMs = 5000)
{
    LuNetworkManager::Options o;
    o.ping.count = 10;
    o.ping.replyWaitSeconds = 1;
    o.ping.boundMs = boundMs;
    o.cpuSampleMs = 10;
    return o;
}

// Also true when no worker was ever started, so it only means something after a measurement has
// been requested.
bool workersGone(const LuNetworkManagerAdapert &adapter)
{
    return adapter.findChildren<LuNetworkManager *>().isEmpty();
}
}

// The real ping only ever gets 127.0.0.1; every other case runs the fake.
class TestLuNetworkManager : public QObject
{
    Q_OBJECT
private slots:
    // Both paths are static and would carry over into the next test; this runs after every row,
    // failed ones included.
    void cleanup()
    {
        CpuTimes::setFilePath(QString());
        RouteTable::setFilePath(QString());
    }

    // The rows sit on both sides of each limit: up to 60 ms is grade 3, 61 to 150 ms is 2, and
    // from 151 ms on it is 1.
    void grades_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QString>("grade");
        QTest::newRow("0 ms") << true << "0" << "3";
        QTest::newRow("35 ms") << true << "35" << "3";
        QTest::newRow("60 ms") << true << "60" << "3";
        QTest::newRow("61 ms") << true << "61" << "2";
        QTest::newRow("150 ms") << true << "150" << "2";
        QTest::newRow("151 ms") << true << "151" << "1";
        QTest::newRow("999 ms") << true << "999" << "1";
        QTest::newRow("1000 ms is no good line") << true << "1000" << "1";
        QTest::newRow("3000 ms") << true << "3000" << "1";
        // Here the delay is a loss text, not a number, and the grade must be the lowest all the
        // same.
        QTest::newRow("nothing answered") << false << "10(100%)" << "1";
    }
    void grades()
    {
        QFETCH(bool, answered);
        QFETCH(QString, delay);
        PingReport r;
        r.valid = true;
        r.answered = answered;
        r.delay = delay;
        // QTEST compares with the "grade" column directly, so that column needs no QFETCH.
        QTEST(LuNetworkManager::gradeOf(r), "grade");
    }

    // The gateway of a fixture route table (127.0.0.1), pinged for real.
    void realPingOfLoopbackGateway()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ping")).isEmpty())
            QSKIP("no system ping");
        RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/route-loopback-gateway"));
        const QString gateway = RouteTable::defaultGateway();
        QCOMPARE(gateway, QStringLiteral("127.0.0.1"));

        LuNetworkManager::Options o = quickOptions(15000);
        // Two packets are enough for loopback and keep the real ping short.
        o.ping.count = 2;
        LuNetworkManagerAdapert adapter(o, kNoTimer);
        QSignalSpy spy(&adapter, &LuNetworkManagerAdapert::sigNetworkInfo);
        bool onGuiThread = false;
        connect(&adapter, &LuNetworkManagerAdapert::sigNetworkInfo, this,
                [&onGuiThread] { onGuiThread = QThread::currentThread() == qApp->thread(); });
        adapter.setNetIp(gateway);
        adapter.getNetworkStatus();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 15000);
        QVERIFY(onGuiThread);
        const QList<QVariant> r = spy.takeFirst();
        // Loopback answers in under a millisecond, so the delay is cut to 0, the grade is 3 and
        // nothing is lost.
        QCOMPARE(r.at(0).toString(), QStringLiteral("3"));
        QCOMPARE(r.at(1).toString(), QStringLiteral("0"));
        QCOMPARE(r.at(2).toString(), QStringLiteral("0"));
        bool ok = false;
        // The CPU times are the machine's own here, so only the range can be checked.
        const int cpu = r.at(3).toString().toInt(&ok);
        QVERIFY(ok);
        QVERIFY(cpu >= 0 && cpu <= 100);
        QTRY_VERIFY(workersGone(adapter));
    }

    void measurement_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("average");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("pingRuns");
        QTest::addColumn<QStringList>("emitted");  // empty: nothing emitted

        // The fixture stat file gives equal samples: the load is 0, not a division by zero.
        QTest::newRow("all answered, 35 ms") << QByteArray("all") << QByteArray("35.123") << "127.0.0.1" << true
            << QStringList{"3", "35", "0", "0"};
        QTest::newRow("all answered, 61 ms") << QByteArray("all") << QByteArray("61.0") << "127.0.0.1" << true
            << QStringList{"2", "61", "0", "0"};
        // The fraction is cut off, not rounded: 151.9 gives 151. The grade is 1 because of the
        // delay.
        QTest::newRow("3 lost, 151 ms") << QByteArray("some") << QByteArray("151.9") << "127.0.0.1" << true
            << QStringList{"1", "151", "3", "0"};
        QTest::newRow("nothing answered is poor") << QByteArray("none") << QByteArray() << "127.0.0.1" << true
            << QStringList{"1", "10(100%)", "10", "0"};
        QTest::newRow("unreachable with errors") << QByteArray("errors") << QByteArray() << "127.0.0.1" << true
            << QStringList{"1", "10(100%)", "10", "0"};
        // The ping runs but yields no usable report, so nothing is emitted, unlike a host that
        // stays silent, which counts as grade 1.
        QTest::newRow("name does not resolve") << QByteArray("unresolved") << QByteArray() << "nosuch.invalid"
            << true << QStringList();
        QTest::newRow("ping hangs past its bound") << QByteArray("hang") << QByteArray() << "127.0.0.1" << true
            << QStringList();
        QTest::newRow("no address") << QByteArray("all") << QByteArray() << "" << false << QStringList();
        // A leading dash would make ping read the address as an option, so no ping may be started
        // at all.
        QTest::newRow("address that is an option") << QByteArray("all") << QByteArray() << "-s65507"
            << false << QStringList();
        QTest::newRow("address with a shell list") << QByteArray("all") << QByteArray() << "127.0.0.1;reboot"
            << false << QStringList();
    }
    void measurement()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, average);
        QFETCH(QString, address);
        QFETCH(bool, pingRuns);
        QFETCH(QStringList, emitted);

        FakePing fake;
        QVERIFY(fake.isValid());
        // Must come before the measurement, which looks ping up on the path.
        fake.putFirstOnPath();
        fake.setMode(mode);
        if (!average.isEmpty())
            fake.setAverage(average);
        CpuTimes::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/stat-sample"));

        // The 300 ms bound is what ends the row where the ping hangs.
        LuNetworkManagerAdapert adapter(quickOptions(300), kNoTimer);
        QSignalSpy spy(&adapter, &LuNetworkManagerAdapert::sigNetworkInfo);
        adapter.setNetIp(address);
        adapter.getNetworkStatus();
        QTRY_VERIFY(workersGone(adapter));
        // The result is queued before the worker's deletion, so it has arrived by now.
        QCOMPARE(fake.ran(), pingRuns);
        // The first four arguments are options. After them "--" ends option parsing, so the
        // address can only be taken as a host.
        if (pingRuns)
            QCOMPARE(fake.recordedArguments().mid(4), (QStringList{"--", address}));
        if (emitted.isEmpty()) {
            QCOMPARE(spy.count(), 0);
            return;
        }
        QCOMPARE(spy.count(), 1);
        QStringList got;
        for (const QVariant &v : spy.first())
            got << v.toString();
        QCOMPARE(got, emitted);
    }

    // The second call comes while the first is still under way; it must neither be dropped nor
    // replace the first. Fake ping and fixture never change, so both results are equal.
    void twoQuickCallsGiveTwoResults()
    {
        FakePing fake;
        QVERIFY(fake.isValid());
        fake.putFirstOnPath();
        CpuTimes::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/stat-sample"));
        LuNetworkManagerAdapert adapter(quickOptions(), kNoTimer);
        QSignalSpy spy(&adapter, &LuNetworkManagerAdapert::sigNetworkInfo);
        adapter.setNetIp(QStringLiteral("127.0.0.1"));
        adapter.getNetworkStatus();
        adapter.getNetworkStatus();
        QTRY_VERIFY(workersGone(adapter));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0), spy.at(1));
    }

    void timerStartsMeasurements()
    {
        FakePing fake;
        QVERIFY(fake.isValid());
        fake.putFirstOnPath();
        CpuTimes::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/stat-sample"));
        // Nothing calls getNetworkStatus() here: the 20 ms timer alone has to start the
        // measurements, and more than once.
        LuNetworkManagerAdapert adapter(quickOptions(), 20);
        QSignalSpy spy(&adapter, &LuNetworkManagerAdapert::sigNetworkInfo);
        adapter.setNetIp(QStringLiteral("127.0.0.1"));
        QTRY_VERIFY(spy.count() >= 2);
        QCOMPARE(spy.first().at(1).toString(), QStringLiteral("35"));
    }

    // Closing the window mid-measurement ends the worker instead of waiting
    // out the ping or aborting on a running thread.
    void destroyingTheAdapterEndsRunningWorkers()
    {
        FakePing fake;
        QVERIFY(fake.isValid());
        fake.putFirstOnPath();
        fake.setMode("hang");
        // The ping's bound is a full minute, so it cannot be what ends the worker in time. The
        // pointer lets the test choose the moment of destruction.
        auto adapter = std::make_unique<LuNetworkManagerAdapert>(quickOptions(60000), kNoTimer);
        QSignalSpy spy(adapter.get(), &LuNetworkManagerAdapert::sigNetworkInfo);
        adapter->setNetIp(QStringLiteral("127.0.0.1"));
        adapter->getNetworkStatus();
        // Waits until the ping has really started; destroying the adapter earlier would not test a
        // running worker.
        QTRY_VERIFY(fake.ran());
        QElapsedTimer clock;
        clock.start();
        adapter.reset();
        QVERIFY2(clock.elapsed() < 10000, "the adapter waited out the hanging ping");
        // A measurement that was broken off must not report a result.
        QCOMPARE(spy.count(), 0);
    }

    // Only the worker touches its data: a worker alone, no adapter.
    void workerDeletesItselfWhenDone()
    {
        FakePing fake;
        QVERIFY(fake.isValid());
        fake.putFirstOnPath();
        // The QPointer turns null when the worker is deleted, and the test never deletes it
        // itself.
        QPointer<LuNetworkManager> worker = new LuNetworkManager(quickOptions());
        QSignalSpy spy(worker.data(), &LuNetworkManager::sigNetworkStatus);
        worker->startPing(QStringLiteral("127.0.0.1"));
        // Keeps the event loop running, which a deferred deletion needs. The spy keeps its record
        // after the worker is gone.
        QTRY_VERIFY(worker.isNull());
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLuNetworkManager)
#include "tst_lunetworkmanager.moc"
