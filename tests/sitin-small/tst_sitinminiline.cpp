// The observer's line watch with the fake ping first on PATH: the grade of
// the server in use every 5 s, the "currentDelay" reports and their change
// rule, and the values it leaves in the lesson record.
#include "FakePing.h"
#include "HttpStub.h"
#include "LineGrade.h"
#include "RouteTable.h"
#include "SettingFile.h"
#include "classroom/core/StudentData.h"
#include "sitin-small/sitin_small/HandlPingInfor.h"

#include <QSettings>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using sitin_small::HandlPingInfor;

namespace {

// Filled only while keepLog is installed, so a test clears it before installing the handler and
// then reads just its own messages.
QStringList g_log;
// Takes the place of Qt's message handler: while it is installed, messages are collected here and
// not printed.
void keepLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_log.append(text);
}

// One ping result as text, in the form onCurrentConnectServerDelay takes it. The loss comes first,
// so {"0", "59"} is no loss and a delay of 59.
struct Result
{
    QString lost;
    QString delay;
};

} // namespace
// Lets a list of results be a column of test data and be read back with QFETCH. The macro has to
// stand at global scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Result>)

class TestSitinMiniLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void grades_data();
    void grades();
    void optionLikeAddressNeverPassed();
    void reports_data();
    void reports();
    void unreadablePingReported();
    void construction();
    void labels();
    void platformLines_data();
    void platformLines();
    void lineChoice();
    void periodicPass_data();
    void periodicPass();
    void pingTestUpload();

private:
    // The line panel on a platform stand-in and an empty stuconfig.ini.
    void usePlatform(HttpStub &api);
    // Shared by all tests, so its mode, average and recorded runs carry over until init or a test
    // resets them.
    FakePing m_ping;
    std::unique_ptr<HandlPingInfor> m_line;
    // Watches m_line. It is declared after m_line and so is destroyed before it.
    std::unique_ptr<QSignalSpy> m_reports;
};

// Runs once, before the first watch is made: the watch pings as soon as it is built and reads the
// gateway at that time, so both the fake ping and the route file must be in place.
void TestSitinMiniLine::initTestCase()
{
    QVERIFY(m_ping.isValid());
    m_ping.putFirstOnPath();
    RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/route-loopback-gateway"));
}

// Gives every test and data row a fresh watch that has already sent its first report, loss 0 and
// delay 40. Counts of m_reports in the tests therefore start at 1.
void TestSitinMiniLine::init()
{
    StudentData *sd = StudentData::gestance();
    sd->m_address = QStringLiteral("127.0.0.1");
    sd->m_currentServerDelay = sd->m_currentServerLost = 0;
    // Mode and average must be set before the watch is built, because its start-up ping uses them.
    m_ping.setMode("all");
    m_ping.setAverage("40");
    m_line.reset(new HandlPingInfor);
    // An hour between pings keeps the periodic check from adding runs or reports in the middle of
    // a test.
    m_line->setWatchIntervalMs(3600 * 1000);
    // The spy can only be attached once the object exists. It still catches the first report,
    // because that arrives later through the event loop.
    m_reports.reset(new QSignalSpy(m_line.get(), &HandlPingInfor::sigSendIpLostDelay));
    QTRY_COMPARE_WITH_TIMEOUT(m_reports->size(), 1, 15000);
}

// Also runs after a failed test. A failing check returns from the test at once, so the message
// handler is put back here and not at the end of each test.
void TestSitinMiniLine::cleanup()
{
    m_reports.reset();
    m_line.reset();
    qInstallMessageHandler(nullptr);
}

// The rows sit on both sides of each limit: up to 60 gives 3, 61 to 150 gives 2, 151 to 999 gives
// 1, and 1000 gives no signal. Status 0 is for a ping without a usable answer.
void TestSitinMiniLine::grades_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("average");
    QTest::addColumn<int>("status"); // -1: no signal
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("lost");
    QTest::newRow("35") << QByteArray("all") << QByteArray("35") << 3 << 35 << 0;
    QTest::newRow("60") << QByteArray("all") << QByteArray("60") << 3 << 60 << 0;
    QTest::newRow("61") << QByteArray("all") << QByteArray("61") << 2 << 61 << 0;
    // Loss does not lower the grade while an average is known: 150 with three lost is still 2, and
    // the 3 is passed on.
    QTest::newRow("150, three lost") << QByteArray("some") << QByteArray("150") << 2 << 150 << 3;
    QTest::newRow("151") << QByteArray("all") << QByteArray("151") << 1 << 151 << 0;
    QTest::newRow("999") << QByteArray("all") << QByteArray("999") << 1 << 999 << 0;
    // The last two columns are not checked for this row, since no signal arrives to compare them
    // with.
    QTest::newRow("1000") << QByteArray("all") << QByteArray("1000") << -1 << 0 << 0;
    QTest::newRow("nothing answered") << QByteArray("none") << QByteArray("35") << 0 << 0 << 5;
    QTest::newRow("errors") << QByteArray("errors") << QByteArray("35") << 0 << 0 << 5;
    // A ping that can't be read counts as 1 lost, unlike the 5 of a run in which nothing answered.
    QTest::newRow("unreadable") << QByteArray("unresolved") << QByteArray("35") << 0 << 0 << 1;
}

void TestSitinMiniLine::grades()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, average);
    QFETCH(int, status);
    m_ping.setMode(mode);
    m_ping.setAverage(average);
    // The start-up ping of init has already run. Without this, the wait for ran() below would end
    // before the new ping began.
    m_ping.forgetRun();
    QSignalSpy grade(m_line.get(), &HandlPingInfor::sigCurrentNetworkStatus);
    g_log.clear();
    qInstallMessageHandler(keepLog);
    m_line->getPingIpNet();
    QTRY_VERIFY_WITH_TIMEOUT(m_ping.ran(), 15000);
    // The run's result arrives after the fake wrote its arguments.
    if (status < 0) {
        // Nothing can be waited for when no signal is due, so this leaves time for an unwanted one
        // to show up.
        QTest::qWait(300);
        QCOMPARE(grade.size(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(grade.size(), 1, 15000);
        QCOMPARE(grade.first().at(0).toInt(), status);
        // QTEST compares with the data column of that name, which is why "value" and "lost" are
        // not fetched above.
        QTEST(grade.first().at(1).toInt(), "value");
        QTEST(grade.first().at(2).toInt(), "lost");
    }
    QVERIFY(g_log.contains(QStringLiteral("==StudentData::gestance()->m_address== 127.0.0.1")));
    // Five echoes with one second to wait for each. The "--" ends the options, so what follows can
    // only be read as an address.
    QCOMPARE(m_ping.recordedArguments(), (QStringList{"-c", "5", "-W", "1", "--", "127.0.0.1"}));
}

// "-f" would be an option to ping. The address must be turned down before a process starts, yet
// still give a grade: status 0 and loss 1, as for an unreadable ping.
void TestSitinMiniLine::optionLikeAddressNeverPassed()
{
    StudentData::gestance()->m_address = QStringLiteral("-f");
    m_ping.forgetRun();
    QSignalSpy grade(m_line.get(), &HandlPingInfor::sigCurrentNetworkStatus);
    m_line->getPingIpNet();
    QTRY_COMPARE_WITH_TIMEOUT(grade.size(), 1, 15000);
    // Refused before any run: unreadable.
    QCOMPARE(grade.first().at(0).toInt(), 0);
    QCOMPARE(grade.first().at(2).toInt(), 1);
    // Checked after the grade has arrived, when a run would already have been recorded.
    QVERIFY(!m_ping.ran());
}

// With no loss, a delay is reported once it is at least 20 away from the last reported one, up or
// down: from 40, 59 is 19 away and stays quiet, while 60 and 20 are reported.
void TestSitinMiniLine::reports_data()
{
    QTest::addColumn<QList<Result>>("results"); // after the first report, loss 0 and delay 40
    QTest::addColumn<QList<bool>>("reported");
    QTest::newRow("40 then 59") << QList<Result>{{"0", "59"}} << QList<bool>{false};
    QTest::newRow("40 then 60") << QList<Result>{{"0", "60"}} << QList<bool>{true};
    QTest::newRow("40 then 20") << QList<Result>{{"0", "20"}} << QList<bool>{true};
    // Each result with loss is reported even at the same delay, and so is the return to 0. The
    // last result has no loss before or after and moves by 5, so it is not.
    QTest::newRow("loss, loss, cleared, steady")
        << QList<Result>{{"1", "40"}, {"2", "40"}, {"0", "40"}, {"0", "45"}}
        << QList<bool>{true, true, true, false};
    // A negative loss drops the whole result. Had the 300 been kept, the 59 after it would be 241
    // away and reported; against the 40 it is only 19 away.
    QTest::newRow("negative loss") << QList<Result>{{"-1", "300"}, {"0", "59"}} << QList<bool>{false, false};
}

void TestSitinMiniLine::reports()
{
    QFETCH(QList<Result>, results);
    QFETCH(QList<bool>, reported);
    StudentData *sd = StudentData::gestance();
    // The first result is reported with loss 0 too.
    QCOMPARE(m_line->currentDelay(), 40);
    QCOMPARE(m_line->currentLost(), 0);
    QCOMPARE(sd->m_currentServerDelay, 40);
    QCOMPARE(sd->m_currentServerLost, 0);
    const QJsonObject first = QJsonDocument::fromJson(m_reports->first().first().toString().toUtf8()).object();
    QCOMPARE(first.value("content").toObject(),
             (QJsonObject{{"delay", "40"}, {"lost", "0"}, {"serverIp", "127.0.0.1"}}));

    g_log.clear();
    qInstallMessageHandler(keepLog);
    // Starts at 1 for the report init waited for.
    int expected = 1;
    for (int i = 0; i < results.size(); ++i) {
        // Calls the slot directly, without a ping, so the report is out when the call returns and
        // needs no wait.
        m_line->onCurrentConnectServerDelay("127.0.0.1", results.at(i).lost, results.at(i).delay);
        QVERIFY(g_log.last().startsWith(QStringLiteral(" up  Delay Data")) == reported.at(i)
                || g_log.last().startsWith(QStringLiteral("current server Delay Data")));
        if (reported.at(i)) {
            ++expected;
            // The lesson record must hold exactly the values that were last reported.
            QCOMPARE(sd->m_currentServerDelay, results.at(i).delay.toInt());
            QCOMPARE(sd->m_currentServerLost, results.at(i).lost.toInt());
        }
        QCOMPARE(m_reports->size(), expected);
    }
    // This line is logged once for each result, reported or not.
    QVERIFY(g_log.filter(QStringLiteral("current server Delay Data")).size() == results.size());
}

// Loss 1 with delay -1 is what an unreadable ping hands over, and it is reported like any loss.
// The text is compared as a whole, so the order of keys and the lack of spaces count too.
void TestSitinMiniLine::unreadablePingReported()
{
    m_line->onCurrentConnectServerDelay("127.0.0.1", "1", "-1");
    QCOMPARE(m_reports->size(), 2);
    QCOMPARE(m_reports->last().first().toString(),
             QStringLiteral("{\"domain\":\"system\",\"command\":\"currentDelay\",\"content\":{\"delay\":\"-1\","
                            "\"lost\":\"1\",\"serverIp\":\"127.0.0.1\"}}"));
    QCOMPARE(StudentData::gestance()->m_currentServerDelay, -1);
    QCOMPARE(StudentData::gestance()->m_currentServerLost, 1);
    // A quote in a value stays inside its string.
    m_line->onCurrentConnectServerDelay("1.2.3.4\",\"x\":\"y", "3", "50");
    const QJsonObject o = QJsonDocument::fromJson(m_reports->last().first().toString().toUtf8()).object();
    QCOMPARE(o.value("content").toObject().value("serverIp").toString(), QStringLiteral("1.2.3.4\",\"x\":\"y"));
    // If the quotes were not escaped, the address would close its string and add a fourth key,
    // "x".
    QCOMPARE(o.value("content").toObject().size(), 3);
}

void TestSitinMiniLine::construction()
{
    // The gateway from the route table fixture, the labels, the start-up ping.
    QCOMPARE(m_line->routerIp(), RouteTable::defaultGateway());
    QVERIFY(!m_line->routerIp().isEmpty());
    QCOMPARE(m_line->lineLabels().size(), 30);
    // The file is switched between two watches: the one from init has its gateway, and the one
    // built next finds none and keeps an empty string.
    RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/route-no-default"));
    HandlPingInfor withoutRoute;
    QCOMPARE(withoutRoute.routerIp(), QString());
    RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/route-loopback-gateway"));
}

// Checks the places where the Chinese numeral changes its form: 10, 11, 20, 23 and 30. The set
// then shows that no label occurs twice.
void TestSitinMiniLine::labels()
{
    const QStringList labels = onetoone_sitin::LineGrade::lineLabels();
    QCOMPARE(labels.first(), QStringLiteral("线路一:"));
    QCOMPARE(labels.at(9), QStringLiteral("线路十:"));
    QCOMPARE(labels.at(10), QStringLiteral("线路十一:"));
    QCOMPARE(labels.at(19), QStringLiteral("线路二十:"));
    QCOMPARE(labels.at(22), QStringLiteral("线路二十三:"));
    QCOMPARE(labels.last(), QStringLiteral("线路三十:"));
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), 30);
}

// Call it after init and before the calls under test. The stub belongs to the caller and has to
// live as long as requests may reach it.
void TestSitinMiniLine::usePlatform(HttpStub &api)
{
    QVERIFY(api.start());
    StudentData *sd = StudentData::gestance();
    sd->m_apiUrl = QStringLiteral("127.0.0.1:%1/v2.4").arg(api.port());
    sd->m_token = QStringLiteral("tok-1");
    sd->m_currentUserId = QStringLiteral("3001");
    // The route fixture's gateway is 127.0.0.1: a line of its own address is not listed.
    sd->m_preferredAddress = QStringLiteral("127.0.0.3");
    // Stored lines are graded from this file without asking the platform, so lines left by an
    // earlier test would change what the panel does.
    SettingFile::getInstance()->settings()->clear();
    // Drops the start-up ping of init, so runs() lists only what the test itself causes.
    m_ping.forgetRuns();
}

void TestSitinMiniLine::platformLines_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("items"); // empty: no list at all
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("three lines")
        << 200 << QByteArray(R"({"data":[{"ip":"127.0.0.3"},{"ip":"127.0.0.4"},{"ip":"127.0.0.5"}]})")
        << QStringList{"127.0.0.3=线路一:=良=127.0.0.3", "127.0.0.4=线路二:=良=0.0.0.0", "127.0.0.5=线路三:=良=0.0.0.0"}
        << QStringList{"-c 5 -W 1 -- 127.0.0.3", "-c 5 -W 1 -- 127.0.0.4", "-c 5 -W 1 -- 127.0.0.5"};
    QTest::newRow("empty list") << 200 << QByteArray(R"({"data":[]})") << QStringList() << QStringList();
    QTest::newRow("server error") << 500 << QByteArray("{}") << QStringList() << QStringList();
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QStringList() << QStringList();
    // Refused before any run: graded as unreadable, no command with them.
    QTest::newRow("option-like and spaced addresses")
        << 200 << QByteArray(R"({"data":[{"ip":"-f"},{"ip":"127.0.0.3 -f"}]})")
        << QStringList{"-f=线路一:=差=0.0.0.0", "127.0.0.3 -f=线路二:=差=0.0.0.0"} << QStringList();
}

void TestSitinMiniLine::platformLines()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, items);
    QFETCH(QStringList, runs);
    HttpStub api;
    usePlatform(api);
    api.setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), reply, status);
    QSignalSpy listed(m_line.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
    QSignalSpy graded(m_line.get(), &HandlPingInfor::sigSendAddressLostDelayInfro);
    // Nothing stored yet: the panel's first call asks the platform.
    m_line->getAllItemInfor();
    // Counted without a wait: the request must have reached the stub by the time getAllItemInfor
    // returns.
    QCOMPARE(api.count(QStringLiteral("/v2.4/server/getCloudServerIpList")), 1);
    QVERIFY(api.lastRequest(QStringLiteral("/v2.4/server/getCloudServerIpList")).signValid);
    if (items.isEmpty()) {
        QTest::qWait(300);
        // Both outcomes are accepted when there are no lines: no signal at all, or one with an
        // empty list.
        QVERIFY(listed.isEmpty() || listed.last().first().toStringList().isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 1, 15000);
        QCOMPARE(listed.first().first().toStringList(), items);
        QCOMPARE(graded.size(), 1);
        QCOMPARE(graded.first().first().toStringList().size(), items.size());
    }
    QStringList ran = m_ping.runs();
    // The pings may end in any order, so the runs are sorted to match the column, which is written
    // in sorted order.
    ran.sort();
    QCOMPARE(ran, runs);
    SettingFile *file = SettingFile::getInstance();
    // Only lines that were pinged leave values in the file: the average of 40 and the loss of 0
    // from the fake.
    if (!runs.isEmpty()) {
        QCOMPARE(file->getItemDelay(QStringLiteral("127.0.0.3")), QStringLiteral("40"));
        QCOMPARE(file->getItemLost(QStringLiteral("127.0.0.4")), QStringLiteral("0"));
    }
}

void TestSitinMiniLine::lineChoice()
{
    HttpStub api;
    usePlatform(api);
    SettingFile *file = SettingFile::getInstance();
    // A loss and a delay in the file are enough to make an address a stored line. 70 is graded 良,
    // like the 40 of the fake ping.
    for (const char *line : {"127.0.0.3", "127.0.0.4"}) {
        file->setItemLost(QLatin1String(line), QStringLiteral("0"));
        file->setItemDelay(QLatin1String(line), QStringLiteral("70"));
    }
    QSignalSpy listed(m_line.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
    QSignalSpy changed(m_line.get(), &HandlPingInfor::sigChangeOldIpToNew);
    QSignalSpy icon(m_line.get(), &HandlPingInfor::sigSendCurrentNetwork);
    // Stored lines: graded from the file, nothing pinged or fetched.
    m_line->getAllItemInfor();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().first().toStringList(),
             (QStringList{"127.0.0.3=线路一:=良=127.0.0.3", "127.0.0.4=线路二:=良=0.0.0.0"}));
    QCOMPARE(icon.size(), 1);
    QCOMPARE(api.count(), 0);

    m_line->setSelectItemIp(QStringLiteral("127.0.0.4"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(file->getSelectItem(QStringLiteral("ipitem")), QStringLiteral("127.0.0.4"));
    QCOMPARE(StudentData::gestance()->m_address, QStringLiteral("127.0.0.4"));
    QCOMPARE(listed.last().first().toStringList().last(), QStringLiteral("127.0.0.4=线路二:=良=127.0.0.4"));
    // The line in use again: nothing changes.
    m_line->setSelectItemIp(QStringLiteral("127.0.0.4"));
    QCOMPARE(changed.size(), 1);
    // Covers the whole test: neither listing the stored lines nor choosing one may start a ping.
    QCOMPARE(m_ping.runs(), QStringList());
}

void TestSitinMiniLine::periodicPass_data()
{
    QTest::addColumn<QString>("routes");
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("gateway") << "route-loopback-gateway"
                             << QStringList{"-c 5 -W 1 -- 127.0.0.1", "-c 5 -W 1 -- 127.0.0.3"};
    QTest::newRow("no default route") << "route-no-default" << QStringList{"-c 5 -W 1 -- 127.0.0.3"};
}

void TestSitinMiniLine::periodicPass()
{
    QFETCH(QString, routes);
    QFETCH(QStringList, runs);
    HttpStub api;
    usePlatform(api);
    RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/") + routes);
    // The gateway is read when the watch is made.
    m_reports.reset();
    m_line.reset(new HandlPingInfor);
    m_line->setWatchIntervalMs(3600 * 1000);
    // Can be set back at once, since the new watch has already read its gateway.
    RouteTable::setFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/route-loopback-gateway"));
    QSignalSpy texts(m_line.get(), &HandlPingInfor::sigSendIpLostDelay);
    QTRY_COMPARE_WITH_TIMEOUT(texts.size(), 1, 15000); // the start-up "currentDelay"
    // Comes after the wait for the start-up report, so that ping is not counted as part of the
    // pass.
    m_ping.forgetRuns();
    // Gives the pass a stored line to ping, so it has no need to fetch a list; the request count
    // at the end checks that.
    SettingFile::getInstance()->setItemLost(QStringLiteral("127.0.0.3"), QStringLiteral("0"));
    SettingFile::getInstance()->setItemDelay(QStringLiteral("127.0.0.3"), QStringLiteral("10"));

    m_line->requestSeverPing();
    // The statistics come through the same signal as "currentDelay", so the second text is the one
    // to read.
    QTRY_COMPARE_WITH_TIMEOUT(texts.size(), 2, 15000);
    const QJsonObject statistics = QJsonDocument::fromJson(texts.last().first().toString().toUtf8()).object();
    QCOMPARE(statistics.value("command").toString(), QStringLiteral("statistics"));
    // The list has two entries in both rows. Without a gateway one ping runs, 1 + 1 = 2, so the
    // entry for the gateway stays although nothing was pinged for it.
    QCOMPARE(statistics.value("content").toObject().value("delayList").toArray().size(), runs.size() + (routes == "route-no-default" ? 1 : 0));
    QStringList ran = m_ping.runs();
    ran.sort();
    QCOMPARE(ran, runs);
    QCOMPARE(api.count(), 0);
}

void TestSitinMiniLine::pingTestUpload()
{
    HttpStub api;
    usePlatform(api);
    api.setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), R"({"data":[{"ip":"127.0.0.3"}]})");
    api.setJson(QStringLiteral("/v2.4/device/uploadPingTest"), R"({"result":"success"})");
    QSignalSpy listed(m_line.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
    m_line->requestSeverAddress();
    // The list is sent once the lines are graded, so the upload below starts with results at hand.
    QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 1, 15000);
    m_line->uploadSeverAddress();
    QTRY_COMPARE_WITH_TIMEOUT(api.count(QStringLiteral("/v2.4/device/uploadPingTest")), 1, 15000);
    // The upload must use the path without "/app"; a request to the other one fails the test.
    QCOMPARE(api.count(QStringLiteral("/v2.4/app/device/uploadPingTest")), 0);
}

// The test class has Q_OBJECT inside a .cpp file, so the generated moc code must be included at
// the end, after the class.
QTEST_MAIN(TestSitinMiniLine)
#include "tst_sitinminiline.moc"
