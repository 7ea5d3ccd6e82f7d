// The line-quality component with the fake ping first on PATH, the
// platform stub and a settings file of its own: grading, the watch, the
// current-delay and statistics texts, the server-list and periodic passes,
// the line switch and the ping-test upload.
#include "FakePing.h"
#include "onetoone-sitin/line/HandlPingInfor.h"
#include "HttpStub.h"
#include "LineGrade.h"
#include "LineContext.h"
#include "PingThread.h"
#include "RouteTable.h"
#include "SettingFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using onetoone_sitin::HandlPingInfor;
using onetoone_sitin::PingThread;

namespace {
using LostDelay = HandlPingInfor::LostDelay;

// Stands in for the application around the line component. The answers come from public fields
// that a test sets directly, and reports are only collected, so a test can count them and look at
// their order.
class TestContext : public onetoone_sitin::LineContext
{
public:
    QString address = QStringLiteral("127.0.0.1");
    QString preferred;
    QString base;
    // Owned here and handed out as a bare pointer, so it must outlive the line object; the tests
    // keep that object as a local, which is gone before cleanup() runs.
    std::unique_ptr<SettingFile> file;
    QList<QPair<QString, QJsonObject>> reports;

    QString serverAddress() const override { return address; }
    QString preferredAddress() const override { return preferred; }
    // Both addresses change together, as lineSwitch() checks after choosing another line.
    void switchServer(const QString &a) override { address = a; preferred = a; }
    QString apiBase() const override { return base; }
    QString apiVersion() const override { return QStringLiteral("2.5"); }
    QString appVersion() const override { return QStringLiteral("2.4.001"); }
    // The space makes the form encoding visible: it has to arrive as %20.
    QString token() const override { return QStringLiteral("tok-1 secret"); }
    QString userId() const override { return QStringLiteral("900101"); }
    QString systemInfo() const override { return QStringLiteral("Debian 12"); }
    // An unencoded '&' would split this value into two form fields.
    QString deviceInfo() const override { return QStringLiteral("demo&box"); }
    SettingFile *settings() const override { return file.get(); }
    void report(const QString &event, const QJsonObject &fields) override { reports.append({event, fields}); }
};

// Global because collect() is a plain message handler function; tests clear it before they install
// the handler.
QStringList g_log;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

// Splits a form body at '&' and at the first '=', and only then decodes both halves. Decoding
// first would turn the %26 of "demo&box" into a separator. A list, not a map, keeps the order of
// the fields, which two tests compare.
QList<QPair<QString, QString>> formPairs(const QByteArray &body)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray &pair : body.split('&')) {
        const int eq = pair.indexOf('=');
        out.append({QUrl::fromPercentEncoding(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1))});
    }
    return out;
}
} // namespace

// Each test starts with a new fake ping, a new web stub, an empty settings folder and a fresh
// context, and most build the line object through make(). Pings run in PingThread children of that
// object, so an empty findChildren() is the sign that nothing is under way. Results come back
// through the event loop, which is why the tests wait with QTRY macros after a pass but not after
// direct calls.
class TestSitinLineQuality : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void grades_data();
    void grades();
    void labels_data();
    void labels();
    void watchStatus_data();
    void watchStatus();
    void currentDelay();
    void referenceHost();
    void serverListPass();
    void serverListFailures_data();
    void serverListFailures();
    void thirtyOneLines();
    void periodicPass_data();
    void periodicPass();
    void periodicWithoutStoredLines();
    void storedLinesWithoutPinging();
    void lineSwitch();
    void uploadPingTest();
    void earlierPassChangesNothing();
    void oneWatchPingAtATime();

private:
    // The default watch interval is an hour, long enough that the timer does not fire in the
    // middle of a test.
    std::unique_ptr<HandlPingInfor> make(int watchMs = 3600000);
    void storeLine(const QString &address, const QString &lost, const QString &delay);

    std::unique_ptr<FakePing> m_ping;
    std::unique_ptr<HttpStub> m_api;
    std::unique_ptr<QTemporaryDir> m_dir;
    TestContext m_context;
};

void TestSitinLineQuality::init()
{
    m_ping = std::make_unique<FakePing>();
    QVERIFY(m_ping->isValid());
    // Must come before a line object exists, because its constructor already starts pings and the
    // program is looked up on PATH.
    m_ping->putFirstOnPath();
    // The fraction is dropped later: this average appears as "35" in the texts and is graded 良,
    // since it lies between 31 and 100.
    m_ping->setAverage("35.123");
    m_api = std::make_unique<HttpStub>();
    QVERIFY(m_api->start());
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = TestContext();
    // The stub chooses its port at start, so the address can only be put together after start().
    m_context.base = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_api->port());
    m_context.file = std::make_unique<SettingFile>(m_dir->filePath(QStringLiteral("stuconfig.ini")));
    // Gives the periodic pass a known gateway instead of the one of the machine that runs the
    // test.
    RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/route-gateway-192.168.1.1"));
}

void TestSitinLineQuality::cleanup()
{
    RouteTable::setFilePath(QString());
    // The settings file goes before the folder it lies in, which init() replaces with the next
    // one.
    m_context.file.reset();
    m_api.reset();
    m_ping.reset();
}

// Builds a line object on the test's context and gives it back idle, so a test sees only the pings
// and reports it causes itself. The results of the construction are lost to the caller;
// currentDelay() needs them and therefore builds its own object.
std::unique_ptr<HandlPingInfor> TestSitinLineQuality::make(int watchMs)
{
    HandlPingInfor::Options options;
    options.ping = PingThread::sitinOptions();
    // Ends a ping that hangs after three seconds, well inside the ten that oneWatchPingAtATime()
    // waits.
    options.ping.boundMs = 3000;
    options.watchIntervalMs = watchMs;
    options.referenceHost = QStringLiteral("127.0.0.1");
    auto lines = std::make_unique<HandlPingInfor>(&m_context, options);
    // The two pings of the construction end before a test looks.
    QElapsedTimer t;
    t.start();
    // qWait() runs the event loop, without which finished threads would not be delivered and
    // removed. After ten seconds the wait gives up and the test goes on.
    while (!lines->findChildren<PingThread *>().isEmpty() && t.elapsed() < 10000)
        QTest::qWait(20);
    // The construction has reported its own results by now, and tests count from zero.
    m_context.reports.clear();
    return lines;
}

void TestSitinLineQuality::storeLine(const QString &address, const QString &lost, const QString &delay)
{
    m_context.file->setItemLost(address, lost);
    m_context.file->setItemDelay(address, delay);
}

void TestSitinLineQuality::grades_data()
{
    QTest::addColumn<QString>("lost");
    QTest::addColumn<QString>("delay");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    // The rows stand on both sides of the limits: up to 30 ms is grade 1, up to 100 ms grade 2,
    // and above that grade 3.
    QTest::newRow("30") << "0" << "30" << "优" << "1";
    QTest::newRow("31") << "0" << "31" << "良" << "2";
    QTest::newRow("100") << "0" << "100" << "良" << "2";
    QTest::newRow("101") << "0" << "101" << "差" << "3";
    // 10 ms would be the best grade, but one lost packet is enough for the worst.
    QTest::newRow("lost 1, 10") << "1" << "10" << "差" << "3";
    // With no reply the delay is a text and not a number, and must still end in the worst grade.
    QTest::newRow("nothing answered") << "5" << "5(100%)" << "差" << "3";
}

void TestSitinLineQuality::grades()
{
    QFETCH(QString, lost);
    QFETCH(QString, delay);
    QFETCH(QString, text);
    QFETCH(QString, number);
    QCOMPARE(onetoone_sitin::LineGrade::gradeText(lost, delay), text);
    // The number goes with the text, 1 for 优, 2 for 良 and 3 for 差, so both have to change
    // together.
    QCOMPARE(onetoone_sitin::LineGrade::gradeNumber(lost, delay), number);
}

void TestSitinLineQuality::labels_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << 1 << "线路一:";
    // Ten is written 十 alone, without a leading 一, while 101 needs the 零 between the hundred and
    // the one.
    QTest::newRow("10") << 10 << "线路十:";
    QTest::newRow("11") << 11 << "线路十一:";
    QTest::newRow("20") << 20 << "线路二十:";
    QTest::newRow("21") << 21 << "线路二十一:";
    QTest::newRow("29") << 29 << "线路二十九:";
    QTest::newRow("30") << 30 << "线路三十:";
    QTest::newRow("31") << 31 << "线路三十一:";
    QTest::newRow("101") << 101 << "线路一百零一:";
}

void TestSitinLineQuality::labels()
{
    QFETCH(int, n);
    QFETCH(QString, label);
    // The table counts lines from 1, the function from 0.
    QCOMPARE(onetoone_sitin::LineGrade::lineLabel(n - 1), label);
}

void TestSitinLineQuality::watchStatus_data()
{
    QTest::addColumn<QString>("delay");
    // False means that no signal may come; the status and value of such a row are only fillers and
    // are not compared.
    QTest::addColumn<bool>("signal");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("value");
    // Status 0 stands for no answer and always carries the value 0. From 0 to 60 ms the status is
    // 3, up to 150 it is 2, and up to 999 it is 1.
    QTest::newRow("nothing answered") << "5(100%)" << true << 0 << 0;
    QTest::newRow("0") << "0" << true << 3 << 0;
    QTest::newRow("60") << "60" << true << 3 << 60;
    QTest::newRow("61") << "61" << true << 2 << 61;
    QTest::newRow("150") << "150" << true << 2 << 150;
    QTest::newRow("151") << "151" << true << 1 << 151;
    QTest::newRow("999") << "999" << true << 1 << 999;
    // -1 marks a ping without usable output and is passed on as no answer. Other negative numbers,
    // and 1000 or more, are dropped without a signal.
    QTest::newRow("no output") << "-1" << true << 0 << 0;
    QTest::newRow("1000") << "1000" << false << 0 << 0;
    QTest::newRow("-5") << "-5" << false << 0 << 0;
}

void TestSitinLineQuality::watchStatus()
{
    QFETCH(QString, delay);
    QFETCH(bool, signal);
    QFETCH(int, status);
    QFETCH(int, value);
    auto lines = make();
    QSignalSpy spy(lines.get(), &HandlPingInfor::sigCurrentNetworkStatus);
    // Calls the handler directly with a made-up result, so no ping runs and the signal can be
    // counted at once.
    lines->getCurrentIpNetValue(QStringLiteral("127.0.0.1"), QStringLiteral("0"), delay);
    QCOMPARE(spy.count(), signal ? 1 : 0);
    if (signal)
        QCOMPARE(spy.first(), (QVariantList{status, value}));
}

void TestSitinLineQuality::currentDelay()
{
    // The construction's own result is the first: it always goes on.
    HandlPingInfor::Options options;
    // make() is no use here: it waits for the first result and clears the reports before a spy
    // could be attached.
    options.referenceHost = QStringLiteral("127.0.0.1");
    options.watchIntervalMs = 3600000;
    HandlPingInfor lines(&m_context, options);
    QSignalSpy spy(&lines, &HandlPingInfor::sigSendIpLostDelay);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toString(),
             QStringLiteral(R"({"domain":"system","command":"currentDelay","content":{"delay":"35","lost":"0","serverIp":"127.0.0.1"}})"));
    // The construction's second ping may still be running and would add its report while the steps
    // below are counting.
    QTRY_VERIFY(lines.findChildren<PingThread *>().isEmpty());
    // Counts one kind of report only, because the reference host's results go into the same list
    // under another name.
    const auto quality = [this] {
        int n = 0;
        for (const auto &r : m_context.reports)
            n += r.first == QLatin1String("socketIpNetworkQuality");
        return n;
    };
    QCOMPARE(quality(), 1);

    const QString a = QStringLiteral("127.0.0.2");
    struct Step { const char *lost; const char *delay; bool passed; bool reported; };
    // A delay is compared with the last one passed on, here the 35 of the construction. 54 is not
    // passed on and does not become the new base; if it did, 55 would be only 1 ms away and would
    // be held back too. A change of the loss count passes regardless of the delay.
    const Step steps[] = {
        {"0", "54", false, true},        // 19 ms: no
        {"0", "55", true, true},         // 20 ms: yes
        {"1", "55", true, true},         // a loss
        {"0", "55", true, true},         // and the return to 0
        {"5", "5(100%)", true, false},   // nothing answered: passed on, not reported
        {"1", "-1", true, false},        // no usable output
    };
    // Both counts start at 1 for the result of the construction.
    int passed = 1;
    int reported = 1;
    for (const Step &s : steps) {
        lines.onCurrentConnectServerDelay(a, QLatin1String(s.lost), QLatin1String(s.delay));
        passed += s.passed;
        reported += s.reported;
        QCOMPARE(spy.count(), passed);
        QCOMPARE(quality(), reported);
    }
    // The last two steps report nothing, so the newest entry is still that of the fourth step.
    QCOMPARE(m_context.reports.last().second, (QJsonObject{{"currentSocketIp", a}, {"lost", "0"}, {"delay", "55"}}));
}

void TestSitinLineQuality::referenceHost()
{
    auto lines = make();
    QSignalSpy spy(lines.get(), &HandlPingInfor::sigSendIpLostDelay);
    lines->getReferenceServerDelay();
    QTRY_COMPARE(m_context.reports.size(), 1);
    QCOMPARE(m_context.reports.first().first, QStringLiteral("thirdIpNetworkQuality"));
    // The reference host's address travels under the same field name as the server's, so only the
    // event name tells the two apart.
    QCOMPARE(m_context.reports.first().second,
             (QJsonObject{{"currentSocketIp", "127.0.0.1"}, {"lost", "0"}, {"delay", "35"}}));
    // A ping without usable output adds no report, just as for the server.
    lines->onReferenceServerDelay(QStringLiteral("127.0.0.1"), QStringLiteral("1"), QStringLiteral("-1"));
    QCOMPARE(m_context.reports.size(), 1);
    // Results of the reference host are only reported and do not go out as a current-delay text.
    QCOMPARE(spy.count(), 0);
}

void TestSitinLineQuality::serverListPass()
{
    m_api->setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"),
                   R"({"data":[{"ip":"127.0.0.2"},{"ip":"127.0.0.3"},{"ip":"127.0.0.2"}]})");
    m_context.preferred = QStringLiteral("127.0.0.2");
    // The stored choice disagrees with the line in use on purpose, so that the correction can be
    // seen further down.
    m_context.file->setSelectItem(QStringLiteral("ipitem"), QStringLiteral("127.0.0.3"));
    auto lines = make();
    QSignalSpy items(lines.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
    QSignalSpy current(lines.get(), &HandlPingInfor::sigSendCurrentNetwork);
    QThread *seenOn = nullptr;
    connect(lines.get(), &HandlPingInfor::sigSendAddressLostDelay, this, [&seenOn] { seenOn = QThread::currentThread(); });

    // Removes the pings of the construction, so the list of runs at the end holds this pass alone.
    m_ping->forgetRuns();
    g_log.clear();
    const QtMessageHandler old = qInstallMessageHandler(collect);
    // Waits for the reply before it returns, as the request is examined directly afterwards with
    // no further wait. The pings it starts end later.
    lines->requestSeverAddress();
    qInstallMessageHandler(old);

    const HttpStub::Request request = m_api->lastRequest(QStringLiteral("/v2.4/server/getCloudServerIpList"));
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(request.signValid);
    QStringList keys;
    for (const auto &p : formPairs(request.body))
        keys.append(p.first);
    // The parameters go in order of name and the signature is added last.
    QCOMPARE(keys, (QStringList{"apiVersion", "appVersion", "timestamp", "token", "userId", "sign"}));
    // Looks at the raw body, since the decoded value in the next check would be the same for other
    // encodings of the space.
    QVERIFY(request.body.contains("token=tok-1%20secret"));
    QCOMPARE(request.param(QStringLiteral("token")), QStringLiteral("tok-1 secret"));
    const QStringList urlLines = g_log.filter(QStringLiteral("HandlPingInfor::requestSeverAddress url"));
    QCOMPARE(urlLines.size(), 1);
    // The logged address may contain neither the token nor the signature, while the request itself
    // has to carry both.
    QVERIFY(!urlLines.first().contains(QStringLiteral("tok-1")));
    QVERIFY(!urlLines.first().contains(request.sign));

    QTRY_COMPARE(items.count(), 1);
    QCOMPARE(seenOn, QThread::currentThread());
    QCOMPARE(items.first().first().toStringList(),
             (QStringList{"127.0.0.2=线路一:=良=127.0.0.2", "127.0.0.3=线路二:=良=0.0.0.0"}));
    QCOMPARE(current.count(), 1);
    // This is the grade number of the line in use: 35 ms without loss gives 2.
    QCOMPARE(current.first().first().toString(), QStringLiteral("2"));
    QCOMPARE(m_context.file->getItemLost(QStringLiteral("127.0.0.3")), QStringLiteral("0"));
    QCOMPARE(m_context.file->getItemDelay(QStringLiteral("127.0.0.2")), QStringLiteral("35"));
    // The stored choice is rewritten to the line in use.
    QCOMPARE(m_context.file->getSelectItem(QStringLiteral("ipitem")), QStringLiteral("127.0.0.2"));
    // Each address once, in the bounded form with the address after "--".
    QStringList runs = m_ping->runs();
    // The pings run side by side and may start in either order.
    runs.sort();
    QCOMPARE(runs, (QStringList{"-c 5 -W 1 -- 127.0.0.2", "-c 5 -W 1 -- 127.0.0.3"}));
}

void TestSitinLineQuality::serverListFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("emptyMaps"); // sigSendAddressLostDelay with an empty map
    QTest::addColumn<int>("lists");     // graded lists in the end
    // A failed request and an empty body end like an empty server list: one empty map, and one
    // graded list made from it.
    QTest::newRow("server error") << 500 << QByteArray("{}") << 0 << 1 << 1;
    QTest::newRow("empty body") << 200 << QByteArray() << 0 << 1 << 1;
    // Text that is not JSON, or JSON without data, stops the pass before a signal is sent, so the
    // last list stays on show.
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << 0 << 0 << 0;
    QTest::newRow("no data") << 200 << QByteArray(R"({"result":"ok"})") << 0 << 0 << 0;
    QTest::newRow("empty list") << 200 << QByteArray(R"({"data":[]})") << 0 << 1 << 1;
    // The reply takes 700 ms and the call waits only 200, yet the late reply is still used and
    // leads to a normal list.
    QTest::newRow("after the wait") << 200 << QByteArray(R"({"data":[{"ip":"127.0.0.2"}]})") << 700 << 0 << 1;
}

void TestSitinLineQuality::serverListFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, delayMs);
    QFETCH(int, emptyMaps);
    QFETCH(int, lists);
    HttpStub::Reply reply;
    reply.status = status;
    reply.body = body;
    reply.delayMs = delayMs;
    m_api->setReply(QStringLiteral("/v2.4/server/getCloudServerIpList"), reply);
    HandlPingInfor::Options options;
    options.referenceHost = QStringLiteral("127.0.0.1");
    options.watchIntervalMs = 3600000;
    options.serverListWaitMs = 200;
    HandlPingInfor lines(&m_context, options);
    QSignalSpy maps(&lines, &HandlPingInfor::sigSendAddressLostDelay);
    QSignalSpy items(&lines, &HandlPingInfor::sigSendAddressLostDelayStatues);
    QElapsedTimer t;
    t.start();
    lines.requestSeverAddress();
    // The call must return when its wait is over, whatever the server does.
    QVERIFY(t.elapsed() < 5000);
    // The request count is part of the condition because a moment without ping threads alone does
    // not prove that the server was asked.
    QTRY_VERIFY(lines.findChildren<PingThread *>().isEmpty() && m_api->count() == 1);
    QTRY_COMPARE(items.count(), lists);
    int empty = 0;
    // Counts the maps without a line separately, since a pass with results sends the same signal.
    for (const QVariantList &args : maps)
        empty += args.first().value<LostDelay>().isEmpty();
    QCOMPARE(empty, emptyMaps);
}

void TestSitinLineQuality::thirtyOneLines()
{
    auto lines = make();
    QSignalSpy items(lines.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
    LostDelay map;
    for (int i = 10; i < 41; ++i)
        map.insert(QStringLiteral("10.0.0.%1").arg(i), {QStringLiteral("0"), QStringLiteral("20")});
    // Hands over a finished result, so the list is there on return without a single ping.
    lines->onSigSendAddressLostDelayInfro(map);
    const QStringList list = items.first().first().toStringList();
    QCOMPARE(list.size(), 31);
    QCOMPARE(list.at(29), QStringLiteral("10.0.0.39=线路三十:=优=0.0.0.0"));
    QCOMPARE(list.at(30), QStringLiteral("10.0.0.40=线路三十一:=优=0.0.0.0"));
}

void TestSitinLineQuality::periodicPass_data()
{
    QTest::addColumn<QString>("routes");
    QTest::addColumn<QString>("statistics");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("gateway") << "route-gateway-192.168.1.1"
                             << R"({"command":"statistics","content":{"delayList":[{"lost":"0","serverDelay":"35","serverIp":"127.0.0.2"},{"lost":"0","serverDelay":"35","serverIp":"127.0.0.3"},{"lost":"0","routerDelay":"35","serverIp":"192.168.1.1"}],"type":"currentDelay"},"domain":"system"})"
                             << QStringList{"127.0.0.2=线路一:=良=0.0.0.0", "127.0.0.3=线路二:=良=0.0.0.0"};
    // Without a gateway its entry remains, with an empty address, a loss of 1 and a delay of -1.
    // The empty address sorts before the others.
    QTest::newRow("no default route") << "route-no-default"
                                      << R"({"command":"statistics","content":{"delayList":[{"lost":"1","routerDelay":"-1","serverIp":""},{"lost":"0","serverDelay":"35","serverIp":"127.0.0.2"},{"lost":"0","serverDelay":"35","serverIp":"127.0.0.3"}],"type":"currentDelay"},"domain":"system"})"
                                      << QStringList{"127.0.0.2=线路一:=良=0.0.0.0", "127.0.0.3=线路二:=良=0.0.0.0"};
}

void TestSitinLineQuality::periodicPass()
{
    QFETCH(QString, routes);
    QFETCH(QString, statistics);
    QFETCH(QStringList, listed);
    // Replaces the route file from init() and has to come before the pass reads it.
    RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/") + routes);
    // The stored 10 ms would be graded 优. The expected 35 and 良 therefore prove that the lines
    // were pinged again.
    storeLine(QStringLiteral("127.0.0.2"), QStringLiteral("0"), QStringLiteral("10"));
    storeLine(QStringLiteral("127.0.0.3"), QStringLiteral("0"), QStringLiteral("10"));
    auto lines = make();
    QSignalSpy texts(lines.get(), &HandlPingInfor::sigSendIpLostDelay);
    QSignalSpy items(lines.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
    lines->requestSeverPing();
    QTRY_COMPARE(texts.count(), 1);
    QCOMPARE(texts.first().first().toString(), statistics);
    QCOMPARE(items.count(), 1);
    QCOMPARE(items.first().first().toStringList(), listed);
    // The lines come from the settings file, so this pass must not ask the server.
    QCOMPARE(m_api->count(), 0);
}

void TestSitinLineQuality::periodicWithoutStoredLines()
{
    m_api->setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), R"({"data":[{"ip":"127.0.0.2"}]})");
    auto lines = make();
    QSignalSpy items(lines.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
    // Nothing is stored, so the periodic pass falls back to the server's list. The request has
    // already been made when the call returns, as the next check shows.
    lines->requestSeverPing();
    QCOMPARE(m_api->count(QStringLiteral("/v2.4/server/getCloudServerIpList")), 1);
    QTRY_COMPARE(items.count(), 1);
}

void TestSitinLineQuality::storedLinesWithoutPinging()
{
    storeLine(QStringLiteral("127.0.0.2"), QStringLiteral("0"), QStringLiteral("20"));
    storeLine(QStringLiteral("127.0.0.3"), QStringLiteral("1"), QStringLiteral("10"));
    m_context.preferred = QStringLiteral("127.0.0.3");
    auto lines = make();
    QSignalSpy items(lines.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
    QSignalSpy current(lines.get(), &HandlPingInfor::sigSendCurrentNetwork);
    // Grades the stored values as they are: 20 ms without loss is 优, and the one lost packet makes
    // 差 of 10 ms. Both signals are sent during the call.
    lines->getAllItemInfor();
    QCOMPARE(items.count(), 1);
    QCOMPARE(items.first().first().toStringList(),
             (QStringList{"127.0.0.2=线路一:=优=0.0.0.0", "127.0.0.3=线路二:=差=127.0.0.3"}));
    QCOMPARE(current.first().first().toString(), QStringLiteral("3"));
    // Neither a ping nor a web request may come from merely showing the stored lines.
    QVERIFY(lines->findChildren<PingThread *>().isEmpty());
    QCOMPARE(m_api->count(), 0);
}

void TestSitinLineQuality::lineSwitch()
{
    storeLine(QStringLiteral("127.0.0.2"), QStringLiteral("0"), QStringLiteral("20"));
    storeLine(QStringLiteral("127.0.0.3"), QStringLiteral("0"), QStringLiteral("50"));
    m_context.preferred = QStringLiteral("127.0.0.2");
    m_context.address = QStringLiteral("127.0.0.2");
    auto lines = make();
    // Loads the stored lines into the object, so that the switch below has a list to send again.
    // The spies come afterwards and do not count this first list.
    lines->getAllItemInfor();
    QSignalSpy changed(lines.get(), &HandlPingInfor::sigChangeOldIpToNew);
    QSignalSpy items(lines.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
    // Choosing the line already in use does nothing: no change is announced and no list is sent.
    lines->setSelectItemIp(QStringLiteral("127.0.0.2"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(items.count(), 0);

    lines->setSelectItemIp(QStringLiteral("127.0.0.3"));
    QCOMPARE(changed.count(), 1);
    // The context, the preferred address and the stored choice must all follow the switch,
    // otherwise the next start would go back to the old line.
    QCOMPARE(m_context.address, QStringLiteral("127.0.0.3"));
    QCOMPARE(m_context.preferred, QStringLiteral("127.0.0.3"));
    QCOMPARE(m_context.file->getSelectItem(QStringLiteral("ipitem")), QStringLiteral("127.0.0.3"));
    QCOMPARE(items.count(), 1);
    // The list is sent again with the known results; the grades come from the stored 20 and 50 ms
    // and only the mark for the line in use moves.
    QCOMPARE(items.first().first().toStringList(),
             (QStringList{"127.0.0.2=线路一:=优=0.0.0.0", "127.0.0.3=线路二:=良=127.0.0.3"}));
}

void TestSitinLineQuality::uploadPingTest()
{
    m_api->setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), R"({"data":[{"ip":"127.0.0.2"},{"ip":"127.0.0.3"}]})");
    m_api->setJson(QStringLiteral("/v2.4/app/device/uploadPingTest"), R"({"result":"success"})");
    auto lines = make();
    QSignalSpy items(lines.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
    // The upload sends the results of an earlier pass and does not ping by itself, so a pass has
    // to finish first.
    lines->requestSeverAddress();
    QTRY_COMPARE(items.count(), 1);
    lines->uploadSeverAddress();
    // The upload does not hold up its caller, so the test waits until the request reaches the
    // stub.
    QVERIFY(m_api->waitForRequests(QStringLiteral("/v2.4/app/device/uploadPingTest")));
    const HttpStub::Request request = m_api->lastRequest(QStringLiteral("/v2.4/app/device/uploadPingTest"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    const auto pairs = formPairs(request.body);
    QStringList keys;
    for (const auto &p : pairs)
        keys.append(p.first);
    QCOMPARE(keys, (QStringList{"apiVersion", "appIp", "appNetwork", "appSource", "appVersion", "deviceInfo",
                                "sysInfo", "testList", "userId", "userType"}));
    QCOMPARE(pairs.at(3).second, QStringLiteral("LUMO"));
    // The '&' comes back inside the value, which shows that it was encoded before the fields were
    // joined.
    QCOMPARE(pairs.at(5).second, QStringLiteral("demo&box"));
    QCOMPARE(pairs.at(9).second, QStringLiteral("STU"));
    QCOMPARE(pairs.at(1).second, lines->localIp());
    QCOMPARE(pairs.at(2).second, lines->macAddress());
    // The list travels as JSON text inside a single form field, with grades in words and numbers
    // as strings.
    QCOMPARE(pairs.at(7).second.toUtf8(),
             QByteArray(R"([{"packetLoss":"0","pingResult":"良","pingTime":"35","testIp":"127.0.0.2"},{"packetLoss":"0","pingResult":"良","pingTime":"35","testIp":"127.0.0.3"}])"));
    // Unlike the server-list request, this one is sent without a signature.
    QVERIFY(!request.hasParam(QStringLiteral("sign")));
}

void TestSitinLineQuality::earlierPassChangesNothing()
{
    auto lines = make();
    QSignalSpy maps(lines.get(), &HandlPingInfor::sigSendAddressLostDelay);
    lines->handlWebAddressList(QStringLiteral(R"({"data":[{"ip":"127.0.0.2"},{"ip":"127.0.0.3"}]})"));
    lines->handlWebAddressList(QStringLiteral(R"({"data":[{"ip":"127.0.0.4"}]})"));
    // The outdated pings must end as well; only then is it certain that their late results were
    // ignored.
    QTRY_VERIFY(lines->findChildren<PingThread *>().isEmpty());
    QCOMPARE(maps.count(), 1);
    QCOMPARE(maps.first().first().value<LostDelay>().keys(), QStringList{"127.0.0.4"});
    // The kept result must hold the new line alone, not just the signal, because later lists and
    // uploads are built from it.
    QCOMPARE(lines->webLostDelay().keys(), QStringList{"127.0.0.4"});
}

void TestSitinLineQuality::oneWatchPingAtATime()
{
    auto lines = make();
    // Set after make(), as the pings of the construction would hang too and the wait in there
    // would grow.
    m_ping->setMode("hang");
    QSignalSpy status(lines.get(), &HandlPingInfor::sigCurrentNetworkStatus);
    lines->getPingIpNet();
    QVERIFY(lines->watchRunning());
    const int threads = lines->findChildren<PingThread *>().size();
    // While one watch ping is out, further calls are ignored. Without this, a slow line would
    // gather a new thread at each tick of the watch.
    lines->getPingIpNet();
    lines->getPingIpNet();
    QCOMPARE(lines->findChildren<PingThread *>().size(), threads);
    // A silent ping ends at its bound and counts as no answer.
    QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, 10000);
    QCOMPARE(status.first(), (QVariantList{0, 0}));
    // The running mark may be cleared only after the signal has gone out, hence the wait. If it
    // stayed set, the watch would never ping again.
    QTRY_VERIFY(!lines->watchRunning());
}

// No window is needed, so a QCoreApplication will do; the event loop it provides is still required
// for the timers, sockets and results from other threads.
QTEST_GUILESS_MAIN(TestSitinLineQuality)
#include "tst_sitinlinequality.moc"
