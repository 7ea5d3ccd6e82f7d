/*
 * Feeds known text to RouteTable and CpuTimes and checks the gateway, the counter sums and the
 * load percentage they return. The table-driven tests pass text straight to the parsing calls,
 * while two others set a file path and go through the reading calls. That path is shared by the
 * whole process, so cleanup clears it after each test. The sums checked in parseStat are what
 * loadPercent later compares between two samples.
 */
#include "CpuTimes.h"
#include "RouteTable.h"

#include <QtTest>

namespace {
const QByteArray kHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Builds a total line from the eight counters, then a cpu0 line with small fixed values. The
// second line must be left out: stat(100, 5, 40, 300, 20, 3, 2, 1) gives user 105, not 108 with
// cpu0's 1 and 2 added.
QByteArray stat(quint64 user, quint64 nice, quint64 system, quint64 idle, quint64 iowait, quint64 irq,
                quint64 softirq, quint64 steal)
{
    return QStringLiteral("cpu  %1 %2 %3 %4 %5 %6 %7 %8 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\n")
        .arg(user).arg(nice).arg(system).arg(idle).arg(iowait).arg(irq).arg(softirq).arg(steal)
        .toLatin1();
}
}

// The route table and the processor times, read from fixture text.
class TestProcTables : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Qt Test calls cleanup after each data row and also after a failed check, so a path set
        // by one test cannot decide what the next one reads.
        RouteTable::setFilePath(QString());
        CpuTimes::setFilePath(QString());
    }

    void defaultGateway_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("gateway");
        // Addresses are hex with the lowest byte first: 010200C0 is read from the right as C0, 00,
        // 02, 01, giving 192.0.2.1. The second line leads to one network only and must not be
        // taken.
        QTest::newRow("one default route")
            << kHeader + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                         "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
            << "192.0.2.1";
        QTest::newRow("lowest metric wins")
            << kHeader + "wlan0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                         "eth0\t00000000\t FE0010AC\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
            << "172.16.0.254";
        QTest::newRow("no default route")
            << kHeader + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n" << QString();
        // Flags 0002 lack the lowest bit, which marks a route as up, so its gateway must not be
        // used.
        QTest::newRow("default route that is down")
            << kHeader + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n" << QString();
        QTest::newRow("default without gateway (point to point)")
            << kHeader + "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n" << QString();
        QTest::newRow("malformed lines skipped")
            << kHeader + "garbage\n\teth0\t0000\nppp0\tZZ\t010200C0\t0003\t0\t0\t0\t00000000\n"
                         "eth1\t00000000\t020200C0\t0003\t0\t0\t5\t00000000\t0\t0\t0\n"
            << "192.0.2.2";
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void defaultGateway()
    {
        QFETCH(QByteArray, table);
        QTEST(RouteTable::defaultGatewayIn(table), "gateway");
    }

    void routeFixtureFiles()
    {
        RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/route-loopback-gateway"));
        QCOMPARE(RouteTable::defaultGateway(), QStringLiteral("127.0.0.1"));
        RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/route-no-default"));
        QCOMPARE(RouteTable::defaultGateway(), QString());
        RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/no-such-table"));
        QCOMPARE(RouteTable::defaultGateway(), QString());
    }

    void parseStat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint64>("idle");
        QTest::addColumn<quint64>("kernel");
        QTest::addColumn<quint64>("user");
        // idle is 300 + 20 = 320, kernel is 40 + 3 + 2 + 1 + 320 = 366, user is 100 + 5 = 105.
        QTest::newRow("full line: iowait is idle, kernel holds idle")
            << stat(100, 5, 40, 300, 20, 3, 2, 1) << true << quint64(320) << quint64(366) << quint64(105);
        QTest::newRow("old kernel, four values")
            << QByteArray("cpu 10 0 5 85\n") << true << quint64(85) << quint64(90) << quint64(10);
        QTest::newRow("per-cpu line first is not the total")
            << QByteArray("cpu0 10 0 5 85\n") << false << quint64(0) << quint64(0) << quint64(0);
        QTest::newRow("not a number")
            << QByteArray("cpu 10 x 5 85\n") << false << quint64(0) << quint64(0) << quint64(0);
        QTest::newRow("empty") << QByteArray() << false << quint64(0) << quint64(0) << quint64(0);
    }
    void parseStat()
    {
        QFETCH(QByteArray, text);
        CpuTimes::Sample s;
        QTEST(CpuTimes::parse(text, &s), "ok");
        QFETCH(bool, ok);
        // A rejected text promises nothing about the sample, so the zeros in those rows are never
        // compared.
        if (!ok)
            return;
        QTEST(s.idle, "idle");
        QTEST(s.kernel, "kernel");
        QTEST(s.user, "user");
    }

    void loadPercent_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("load");
        const QByteArray base = stat(1000, 0, 500, 8000, 0, 0, 0, 0);
        QTest::newRow("equal samples: no time passed") << base << base << 0;
        QTest::newRow("a quarter busy") << base << stat(1020, 0, 505, 8075, 0, 0, 0, 0) << 25;
        QTest::newRow("all idle") << base << stat(1000, 0, 500, 8100, 0, 0, 0, 0) << 0;
        QTest::newRow("all busy") << base << stat(1060, 0, 540, 8000, 0, 0, 0, 0) << 100;
        QTest::newRow("truncated toward zero") << base << stat(1001, 0, 500, 8002, 0, 0, 0, 0) << 33;
        QTest::newRow("iowait counts as idle") << base << stat(1010, 0, 500, 8000, 30, 0, 0, 0) << 25;
        QTest::newRow("nice, irq, softirq and steal are busy")
            << base << stat(1000, 10, 500, 8060, 0, 10, 10, 10) << 40;
        // Both counters move on by 0x20 across the 32-bit limit: 32 busy of 64 in all is 50
        // percent. Sums held in 32 bits would seem to go backwards.
        QTest::newRow("low 32 bits wrapped")
            << stat(0xFFFFFFF0ull, 0, 0, 0xFFFFFFF0ull, 0, 0, 0, 0)
            << stat(0x100000010ull, 0, 0, 0x100000010ull, 0, 0, 0, 0) << 50;
        // The later sample is the smaller one. Plain unsigned differences would wrap to huge
        // values, so the answer has to be 0.
        QTest::newRow("counters went back") << stat(1100, 0, 600, 8200, 0, 0, 0, 0) << base << 0;
    }
    void loadPercent()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        CpuTimes::Sample a, b;
        QVERIFY(CpuTimes::parse(before, &a));
        QVERIFY(CpuTimes::parse(after, &b));
        QTEST(CpuTimes::loadPercent(a, b), "load");
    }

    void readsTheSystemAndFixtureFiles()
    {
        CpuTimes::Sample s;
        QVERIFY(CpuTimes::read(&s));
        QVERIFY(s.kernel >= s.idle);
        CpuTimes::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/stat-sample"));
        QVERIFY(CpuTimes::read(&s));
        QCOMPARE(s.idle, quint64(1309627 + 2086));
        CpuTimes::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/no-such-stat"));
        QVERIFY(!CpuTimes::read(&s));
    }
};

QTEST_GUILESS_MAIN(TestProcTables)
#include "tst_proctables.moc"
