// The home's line test on the fake ping: grading, the parser's results, the
// device scan and its chain, the connection kind and the bounds.
#include "FakePing.h"
#include "PingThreadManager.h"
#include "PingThreadManagerAdapter.h"
#include "RouteTable.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Adapter = PingThreadManagerAdapter;

// Checks PingThreadManagerAdapter through its calls and signals while a fake ping program answers
// instead of the network. initTestCase() sets up the fake and the path of its table once; init()
// resets mode, average, recorded runs and table before each data row. A test takes the options of
// quiet(), changes what it is about, builds its own adapter with make() and compares the emitted
// signals, in several cases along with the command lines the fake recorded. Pings run in
// PingThreadManager children of the adapter, so a test that waits for one must keep the event loop
// turning.
class TestHomeLineTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void grading_data();
    void grading();
    void results_data();
    void results();
    void internetDelay_data();
    void internetDelay();
    void timersRepeat();
    void scan_data();
    void scan();
    void connectionKind_data();
    void connectionKind();
    void noDefaultRoute();
    void gatewayFromTheRouteTable_data();
    void gatewayFromTheRouteTable();
    void destroyedWhilePinging();

private:
    Adapter::Options quiet() const;
    void writeTable(const QByteArray &table);
    std::unique_ptr<Adapter> make(const Adapter::Options &options);
    // Waits until every ping thread of the adapter has ended.
    bool settled(Adapter *adapter);

    FakePing m_ping;
    QTemporaryDir m_dir;
};

void TestHomeLineTest::initTestCase()
{
    QVERIFY(m_ping.isValid());
    m_ping.putFirstOnPath();
    qputenv("LUMO_FAKEPING_TABLE", m_dir.filePath(QStringLiteral("table")).toLocal8Bit());
}

void TestHomeLineTest::init()
{
    m_ping.setMode("all");
    m_ping.setAverage("35.123");
    m_ping.forgetRuns();
    // An empty table leaves no address with an answer of its own, so the rows written by scan()
    // cannot reach the next test.
    writeTable(QByteArray());
}

void TestHomeLineTest::cleanup()
{
    // The path belongs to RouteTable and not to an adapter, so the one set by
    // gatewayFromTheRouteTable() would outlast its test.
    RouteTable::setFilePath(QString());
}

Adapter::Options TestHomeLineTest::quiet() const
{
    // Timers that never fire within a test; fixed machine values.
    Adapter::Options o;
    o.pingIntervalMs = 3600000;
    o.statusIntervalMs = 3600000;
    o.pingHost = QStringLiteral("127.0.0.1");
    o.gateway = [] { return QStringLiteral("192.168.1.1"); };
    o.ownAddresses = [] { return QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("192.168.1.7")}; };
    o.firstInterface = [] { return Adapter::Interface{QStringLiteral("eth0"), false}; };
    return o;
}

void TestHomeLineTest::writeTable(const QByteArray &table)
{
    QFile f(m_dir.filePath(QStringLiteral("table")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(table);
}

std::unique_ptr<Adapter> TestHomeLineTest::make(const Adapter::Options &options)
{
    return std::make_unique<Adapter>(options, nullptr);
}

bool TestHomeLineTest::settled(Adapter *adapter)
{
    // A ping thread counts as ended once its object is gone from the adapter's children. qWait()
    // keeps queued signals and deferred deletions going meanwhile; after 20 seconds the last look
    // decides, so a stuck thread gives false and not a hanging test.
    QElapsedTimer clock;
    clock.start();
    while (!adapter->findChildren<PingThreadManager *>().isEmpty() && clock.elapsed() < 20000)
        QTest::qWait(10);
    return adapter->findChildren<PingThreadManager *>().isEmpty();
}

void TestHomeLineTest::grading_data()
{
    QTest::addColumn<QString>("delay");
    QTest::addColumn<QVariantList>("internet");  // (grade, value) pairs emitted
    QTest::addColumn<QVariantList>("router");
    const QVariantList none;
    // The outer list holds the emissions, the inner one the two arguments of one: pair(3, 60)
    // stands for a single signal with grade 3 and value 60.
    auto pair = [](int g, int v) { return QVariantList{QVariantList{g, v}}; };
    QTest::newRow("60 ms good") << "60" << pair(3, 60) << pair(3, 60);
    QTest::newRow("61 ms fair") << "61" << pair(2, 61) << pair(2, 61);
    QTest::newRow("150 ms fair") << "150" << pair(2, 150) << pair(2, 150);
    QTest::newRow("151 ms poor") << "151" << pair(1, 151) << pair(1, 151);
    QTest::newRow("999 ms poor") << "999" << pair(1, 999) << pair(1, 999);
    QTest::newRow("1000 ms: nothing") << "1000" << none << none;
    QTest::newRow("all lost") << "4(100%)" << pair(0, 0) << pair(0, 0);
    // The only row where the two sides differ: -1 gives the internet (0, 0) but leaves the router
    // signal out.
    QTest::newRow("unusable: the router gets nothing") << "-1" << pair(0, 0) << none;
}

void TestHomeLineTest::grading()
{
    QFETCH(QString, delay);
    QFETCH(QVariantList, internet);
    QFETCH(QVariantList, router);
    auto adapter = make(quiet());
    QSignalSpy net(adapter.get(), &Adapter::sigCurrentNetworkStatus);
    QSignalSpy route(adapter.get(), &Adapter::sigCurrentRoutingValue);
    adapter->getCurrentIpNetValue(delay);
    adapter->getRoutingValue(delay);
    QVariantList gotNet, gotRoute;
    // The QVariant around the inner list matters: append() given a bare QVariantList takes its
    // overload for lists and would add the two values flat instead of as one pair.
    for (const QList<QVariant> &s : qAsConst(net))
        gotNet.append(QVariant(QVariantList{s.at(0), s.at(1)}));
    for (const QList<QVariant> &s : qAsConst(route))
        gotRoute.append(QVariant(QVariantList{s.at(0), s.at(1)}));
    QCOMPARE(gotNet, internet);
    QCOMPARE(gotRoute, router);
}

void TestHomeLineTest::results_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("result");
    // The average is the second figure of the last line and is cut, not rounded: 60.912 gives 60,
    // still grade 3, while 61 would already be grade 2.
    QTest::newRow("iputils average, whole ms")
        << QByteArray("PING 1.2.3.4 (1.2.3.4) 56(84) bytes of data.\n64 bytes from 1.2.3.4: icmp_seq=1 ttl=64 time=60.9 ms\n\n"
                      "--- 1.2.3.4 ping statistics ---\n5 packets transmitted, 5 received, 0% packet loss, time 4005ms\n"
                      "rtt min/avg/max/mdev = 0.031/60.912/90.060/0.008 ms\n")
        << true << "60";
    // Without an rtt line the result is built from the losses: 4 sent and 0 received give 4(100%),
    // the text that grading() expects to count as all lost.
    QTest::newRow("iputils, nothing answered")
        << QByteArray("PING 1.2.3.4 (1.2.3.4) 56(84) bytes of data.\n\n--- 1.2.3.4 ping statistics ---\n"
                      "4 packets transmitted, 0 received, 100% packet loss, time 3060ms\n")
        << true << "4(100%)";
    QTest::newRow("statistics block: 4 lost, 100%, no reply-time line")
        << QByteArray("\r\nPing statistics for 10.0.0.1:\r\n    Packets: Sent = 4, Received = 0, Lost = 4 (100% loss),\r\n")
        << true << "4(100%)";
    QTest::newRow("name not known") << QByteArray() << true << "-1";
    QTest::newRow("never started") << QByteArray() << false << "-1";
    QTest::newRow("cut short") << QByteArray("PING 1.2.3.4 (1.2.3.4) 56(84) bytes of data.\n") << true << "-1";
}

void TestHomeLineTest::results()
{
    QFETCH(QByteArray, output);
    QFETCH(bool, started);
    QFETCH(QString, result);
    PingRunner::Result run;
    run.started = started;
    run.output = output;
    QCOMPARE(PingThreadManager::resultOf(run), result);

    // Random bytes never crash and grade to something or nothing.
    QRandomGenerator random(7);
    // The fixed seed repeats the same 200 inputs on every run, so a crash can be reproduced. The
    // started flag stays that of the row, so the noise also meets a run that never started.
    for (int i = 0; i < 200; ++i) {
        QByteArray noise(random.bounded(1, 300), Qt::Uninitialized);
        for (char &c : noise)
            c = char(random.bounded(256));
        if (i % 3 == 0)
            noise.replace(char(random.bounded(256)), '=');
        run.output = noise;
        auto adapter = make(quiet());
        adapter->getCurrentIpNetValue(PingThreadManager::resultOf(run));
    }
}

void TestHomeLineTest::internetDelay_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("average");
    QTest::addColumn<int>("grade");
    QTest::addColumn<int>("value");
    QTest::newRow("60.9 ms") << QByteArray("all") << QByteArray("60.9") << 3 << 60;
    QTest::newRow("151 ms") << QByteArray("all") << QByteArray("151.2") << 1 << 151;
    QTest::newRow("all lost") << QByteArray("none") << QByteArray() << 0 << 0;
    QTest::newRow("name not known") << QByteArray("unresolved") << QByteArray() << 0 << 0;
    QTest::newRow("silent past the bound") << QByteArray("hang") << QByteArray() << 0 << 0;
}

void TestHomeLineTest::internetDelay()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, average);
    QFETCH(int, grade);
    QFETCH(int, value);
    m_ping.setMode(mode);
    if (!average.isEmpty())
        m_ping.setAverage(average);
    Adapter::Options o = quiet();
    o.ping.slackMs = 300;   // the hanging ping ends within count seconds and this
    auto adapter = make(o);
    QSignalSpy net(adapter.get(), &Adapter::sigCurrentNetworkStatus);
    QElapsedTimer clock;
    clock.start();
    adapter->getPingIpNet();
    QTRY_COMPARE_WITH_TIMEOUT(net.count(), 1, 15000);
    QCOMPARE(net.at(0).at(0).toInt(), grade);
    QCOMPARE(net.at(0).at(1).toInt(), value);
    // For the hanging row the bound is 5 counts of a second plus the 300 ms, about 5.3 seconds.
    QVERIFY(clock.elapsed() < 10000);
    // One run for one request, without a retry. The -- ends the options, so a host that starts
    // with a dash is not read as one.
    QCOMPARE(m_ping.runs(), QStringList{QStringLiteral("-c 5 -W 1 -- 127.0.0.1")});
}

void TestHomeLineTest::timersRepeat()
{
    Adapter::Options o = quiet();
    o.pingIntervalMs = 40;
    o.statusIntervalMs = 60;
    auto adapter = make(o);
    QSignalSpy net(adapter.get(), &Adapter::sigCurrentNetworkStatus);
    QSignalSpy kind(adapter.get(), &Adapter::sigCurrentInternetStatus);
    QTRY_VERIFY_WITH_TIMEOUT(net.count() >= 3 && kind.count() >= 3, 10000);
    QCOMPARE(net.first(), (QList<QVariant>{3, 35}));
    QCOMPARE(kind.first(), QList<QVariant>{4});
    // Destroys the adapter with its timers running and both spies still alive; left to the end of
    // the scope, the spies would go first.
    adapter.reset();
}

void TestHomeLineTest::scan_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("devices");
    // Of the scanned addresses .5 and .33 answer, yet 3 devices are expected, one more than the
    // replies. The line for .1 serves the router ping after the scan, which itself starts at .2.
    const QByteArray answering = "192.168.1.5 all 3\n192.168.1.33 all 4\n192.168.1.1 all 2.5\n";
    QTest::newRow("own .7") << "192.168.1.7" << answering << 3;
    // The own address is not pinged, so here it leaves a gap where a batch ends; the scan must
    // still go on to the next batch.
    QTest::newRow("own .40 leads on to 41-60") << "192.168.1.40" << answering << 3;
    QTest::newRow("own .255 ends the scan") << "192.168.1.255" << answering << 3;
    QTest::newRow("a batch end that gives nothing usable")
        << "192.168.1.7" << answering + "192.168.1.20 unresolved\n192.168.1.60 errors\n" << 3;
}

void TestHomeLineTest::scan()
{
    QFETCH(QString, own);
    QFETCH(QByteArray, table);
    QFETCH(int, devices);
    m_ping.setMode("none");
    writeTable(table);
    Adapter::Options o = quiet();
    // The wanted address comes last, after an unspecified one, the loopback and one of another
    // network, so simply taking the first would fail.
    o.ownAddresses = [own] {
        return QStringList{QStringLiteral("0.0.0.0"), QStringLiteral("127.0.0.1"), QStringLiteral("10.1.1.9"), own};
    };
    auto adapter = make(o);
    // lanAddress() gives the gateway at first and this machine's address after
    // getInternetStatus(), which is why that call comes before the scan that leaves the own
    // address out.
    QCOMPARE(adapter->lanAddress(), QStringLiteral("192.168.1.1"));
    adapter->getInternetStatus();
    QCOMPARE(adapter->lanAddress(), own);

    QSignalSpy count(adapter.get(), &Adapter::sigWifiDeviceCount);
    QSignalSpy route(adapter.get(), &Adapter::sigCurrentRoutingValue);
    adapter->getRoutingDeviceNumber();
    // The router ping starts when the scan is over, so its signal ends the chain; the device count
    // has come by then and needs no wait.
    QTRY_COMPARE_WITH_TIMEOUT(route.count(), 1, 60000);
    QCOMPARE(count.count(), 1);
    QCOMPARE(count.at(0).at(0).toInt(), devices);
    QCOMPARE(route.at(0), (QList<QVariant>{3, 2}));
    QVERIFY(settled(adapter.get()));

    const QStringList runs = m_ping.runs();
    QCOMPARE(runs.last(), QStringLiteral("-c 8 -W 1 -- 192.168.1.1"));
    QStringList expected;
    for (int n = 2; n <= 255; ++n) {
        const QString address = QStringLiteral("192.168.1.%1").arg(n);
        if (address != own)
            expected.append(QStringLiteral("-c 3 -W 1 -- ") + address);
    }
    QStringList scanned = runs.mid(0, runs.size() - 1);
    QCOMPARE(scanned.size(), expected.size());
    // Pings of a batch run side by side, so their order is not fixed. Sorting both lists still
    // shows an address that was left out or pinged twice.
    std::sort(scanned.begin(), scanned.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(scanned, expected);
}

void TestHomeLineTest::connectionKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<int>("kind");
    QTest::newRow("Wi-Fi interface") << "eth1" << true << 3;
    QTest::newRow("named wl…") << "wlp2s0" << false << 3;
    // With # and the line feed taken out the name reads Intel wireless; left in, the # would split
    // the word that is looked for.
    QTest::newRow("wireless in the name, # and line feed removed") << "Intel wire#less\n" << false << 3;
    QTest::newRow("cable") << "enp3s0" << false << 4;
    QTest::newRow("no interface") << "" << false << 4;
}

void TestHomeLineTest::connectionKind()
{
    QFETCH(QString, name);
    QFETCH(bool, wifi);
    QFETCH(int, kind);
    Adapter::Options o = quiet();
    o.firstInterface = [name, wifi] { return Adapter::Interface{name, wifi}; };
    auto adapter = make(o);
    QSignalSpy spy(adapter.get(), &Adapter::sigCurrentInternetStatus);
    adapter->getCurrentInternetStatus();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), kind);
}

void TestHomeLineTest::noDefaultRoute()
{
    Adapter::Options o = quiet();
    o.gateway = [] { return QString(); };
    auto adapter = make(o);
    QSignalSpy count(adapter.get(), &Adapter::sigWifiDeviceCount);
    QSignalSpy route(adapter.get(), &Adapter::sigCurrentRoutingValue);
    adapter->getInternetStatus();
    QCOMPARE(adapter->lanAddress(), QString());
    adapter->getRoutingDeviceNumber();
    // With no address to build on, the scan starts no thread. getDeviceComplete() then runs the
    // step after a scan by hand: the count is signalled, once for both calls together, and the
    // router gets no value.
    QVERIFY(adapter->findChildren<PingThreadManager *>().isEmpty());
    // The router ping of an empty address is refused: nothing runs.
    adapter->getDeviceComplete();
    QCOMPARE(count.count(), 1);
    QVERIFY(settled(adapter.get()));
    QCOMPARE(route.count(), 0);
    QCOMPARE(m_ping.runs(), QStringList());
}

void TestHomeLineTest::gatewayFromTheRouteTable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("gateway");
    QTest::newRow("default route") << LUMO_FIXTURES_DIR "/proc/route-gateway-192.168.1.1" << "192.168.1.1";
    QTest::newRow("no default route") << LUMO_FIXTURES_DIR "/proc/route-no-default" << "";
    QTest::newRow("garbage") << "garbage" << "";
    QTest::newRow("missing") << "/nonexistent/route" << "";
}

void TestHomeLineTest::gatewayFromTheRouteTable()
{
    QFETCH(QString, file);
    QFETCH(QString, gateway);
    if (file == QLatin1String("garbage")) {
        file = m_dir.filePath(QStringLiteral("garbage"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second line looks like a default route, with destination 00000000 and flags 0003,
        // but its gateway field zz is no hex number. A blank line and one of bare tabs follow.
        f.write("Iface\tDestination\n\xff\xfe 00000000 zz 0003 0 0 x 00000000\n\n\t\t\t\t\t\t\t\t\n");
    }
    // Set before the adapter is built, as its address is read right after construction; with no
    // gateway function given, it comes from RouteTable.
    RouteTable::setFilePath(file);
    Adapter::Options o = quiet();
    o.gateway = nullptr;
    auto adapter = make(o);
    QCOMPARE(adapter->lanAddress(), gateway);
}

void TestHomeLineTest::destroyedWhilePinging()
{
    m_ping.setMode("hang");
    Adapter::Options o = quiet();
    auto adapter = make(o);
    adapter->getPingIpNet();
    adapter->getRoutingDeviceNumber();
    QTRY_VERIFY(m_ping.runs().size() >= 2);
    QElapsedTimer clock;
    clock.start();
    adapter.reset();
    // Destruction must end the hanging pings itself and not wait for the batches still to come.
    QVERIFY(clock.elapsed() < 5000);
}

QTEST_MAIN(TestHomeLineTest)
#include "tst_homelinetest.moc"
