// The previewer's network view component on its own record: the first start
// fetches the server lines as the teacher, pings each ten times, grades and
// stores them and moves to the line chosen.
#include "FakePing.h"
#include "onetoone-sitin/line/HandlPingInfor.h"
#include "HttpStub.h"
#include "PingThread.h"
#include "SettingFile.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"
#include "previewer/line/PreviewerLineContext.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using onetoone_sitin::HandlPingInfor;

// Checks the fetch, ping, grade, store and upload chain end to end, with FakePing supplying the
// ping results and HttpStub the server's answers. The slots run in declaration order and depend on
// it: initTestCase fills the shared StudentData record and the environment file, the first test
// leaves two stored lines, the sweep pings those again, and the last test moves the record off
// 127.0.0.2. Each test builds a new component through make(), so what carries over lives in the
// settings file and the record, not in the object.
class TestLine : public QObject
{
    Q_OBJECT

private:
    FakePing m_ping;
    HttpStub m_api;
    // Holds the environment file; the directory lives as long as the test object, so the path
    // handed to LuHttpClient stays valid for every test.
    QTemporaryDir m_dir;

    // Uses the previewer's own options with just the ping bound changed, so the tests exercise the
    // real configuration.
    std::unique_ptr<HandlPingInfor> make()
    {
        HandlPingInfor::Options options = previewer::PreviewerLineContext::lineOptions();
        options.ping.boundMs = 5000;
        return std::make_unique<HandlPingInfor>(previewer::PreviewerLineContext::instance(), options);
    }

private slots:
    void initTestCase()
    {
        // A first start: no lines stored by an earlier run.
        QFile::remove(SettingFile::defaultFilePath());
        // A failed check in initTestCase makes Qt Test skip all the test slots, so none of them
        // runs against a half-prepared setup.
        QVERIFY(m_ping.isValid());
        m_ping.putFirstOnPath();
        m_ping.setAverage("10.000");
        QVERIFY(m_api.start());
        const QString env = m_dir.filePath("Dodud.dll");
        QFile file(env);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // arg() fills both %1 markers with the stub's port, so either section leads to the local
        // stub.
        file.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\nformal=127.0.0.1:%1\n")
                       .arg(m_api.port()).toLatin1());
        // Closed before the path is handed over, so the whole text is on disk when it is read.
        file.close();
        previewer::LuHttpClient::setEnvironmentFilePath(env);
        previewer::LuHttpClient::clearRunUrlCache();
        previewer::StudentData *record = previewer::StudentData::getInstance();
        // Agrees with the V2.4 section written above, whose address ends in the /v2.4 prefix that
        // the stub's answers are registered under.
        record->m_apiVersion = "2.4";
        record->m_appVersion = "3.1.0";
        record->m_token = "tok-9";
        record->m_selfInfo.userId = "2002";
        record->m_address = "127.0.0.2";
        record->m_preferredAddress = "127.0.0.2";
    }

    void firstStartFetchesGradesAndStores()
    {
        m_api.setJson("/v2.4/server/getCloudServerIpList",
                      R"({"result":"success","data":[{"ip":"127.0.0.2"},{"ip":"127.0.0.3"},{"ip":"-f"}]})");
        m_api.setJson("/v2.4/device/uploadPingTest", R"({"result":"success"})");
        auto lines = make();
        // The spies are attached before the request so that no early signal is missed.
        QSignalSpy list(lines.get(), &HandlPingInfor::sigSendAddressLostDelayStatues);
        QSignalSpy network(lines.get(), &HandlPingInfor::sigSendCurrentNetwork);
        lines->getAllItemInfor();
        QTRY_COMPARE_WITH_TIMEOUT(list.size(), 1, 15000);
        const HttpStub::Request r = m_api.lastRequest("/v2.4/server/getCloudServerIpList");
        QCOMPARE(r.param("userId"), QString("2002"));
        QCOMPARE(r.param("token"), QString("tok-9"));
        QVERIFY(r.signValid);
        const QStringList items = list.first().first().toStringList();
        QVERIFY(items.contains("127.0.0.2=线路二:=优=127.0.0.2") || items.contains("127.0.0.2=线路一:=优=127.0.0.2"));
        QVERIFY(items.contains("127.0.0.3=线路三:=优=0.0.0.0") || items.contains("127.0.0.3=线路二:=优=0.0.0.0"));
        QCOMPARE(network.size(), 1);
        QCOMPARE(network.first().first().toString(), QString("1"));
        // Ten echoes per line; an option as an address never reaches ping.
        QFile runs(m_ping.runsFile());
        QVERIFY(runs.open(QIODevice::ReadOnly));
        const QByteArray all = runs.readAll();
        QVERIFY(all.contains("-c 10"));
        QVERIFY(!all.contains("-- -f"));
        SettingFile *settings = SettingFile::getInstance();
        if (settings)
            QVERIFY(settings->getItemLostList().contains("127.0.0.3"));
        // Then the test goes up, without token or signature.
        QVERIFY(m_api.waitForRequests("/v2.4/device/uploadPingTest", 1, 10000));
        const HttpStub::Request up = m_api.lastRequest("/v2.4/device/uploadPingTest");
        QCOMPARE(up.param("appSource"), QString("LUMO"));
        QCOMPARE(up.param("userType"), QString("STU"));
        QVERIFY(!up.hasParam("token"));
        QVERIFY(!up.hasParam("sign"));
        const QJsonArray tests = QJsonDocument::fromJson(up.param("testList").toUtf8()).array();
        // As many entries as the served list has, although ping was started for just two of them.
        QCOMPARE(tests.size(), 3);
        // Compared as raw text to pin the key order and the string values: the average 10.000 goes
        // up as "10".
        QVERIFY2(up.param("testList").contains("{\"packetLoss\":\"0\",\"pingResult\":\"优\",\"pingTime\":\"10\",\"testIp\":\"127.0.0.2\"}"),
                 qPrintable(up.param("testList")));
    }

    // Later: the stored lines, and only they, are pinged again and reported as one message.
    void timedSweepReportsServerDelays()
    {
        auto lines = make();
        QSignalSpy report(lines.get(), &HandlPingInfor::sigSendIpLostDelay);
        // The run log still holds the first test's pings; removing it leaves just this sweep's
        // runs for the address check at the end.
        QFile::remove(m_ping.runsFile());
        lines->requestSeverPing();
        // The signal can carry other texts too, so the wait looks for the command in the latest
        // one.
        QTRY_VERIFY_WITH_TIMEOUT(!report.isEmpty() && report.last().first().toString().contains("serverDelay"), 15000);
        const QString text = report.last().first().toString();
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        QCOMPARE(message.value("domain").toString(), QString("system"));
        QCOMPARE(message.value("command").toString(), QString("serverDelay"));
        // Parsing would hide the key order, so the start of the text is checked as it stands.
        QVERIFY2(text.startsWith("{\"command\":\"serverDelay\",\"content\":[{\"delay\":"), qPrintable(text));
        QVERIFY(text.contains("{\"delay\":\"10\",\"lost\":\"0\",\"result\":\"优\",\"serverIp\":\"127.0.0.3\"}"));
        QFile runs(m_ping.runsFile());
        QVERIFY(runs.open(QIODevice::ReadOnly));
        const QList<QByteArray> pinged = runs.readAll().split('\n');
        // Splitting at line feeds leaves an empty piece after the last one, hence the allowance
        // for empty runs.
        for (const QByteArray &run : pinged)
            QVERIFY2(run.isEmpty() || run.endsWith("127.0.0.2") || run.endsWith("127.0.0.3"), run.constData());
    }

    void choosingAnotherLineMovesTheServer()
    {
        auto lines = make();
        QSignalSpy changed(lines.get(), &HandlPingInfor::sigChangeOldIpToNew);
        // Already the current address, so choosing it must not signal a change.
        lines->setSelectItemIp("127.0.0.2");
        QCOMPARE(changed.size(), 0);
        lines->setSelectItemIp("127.0.0.3");
        QCOMPARE(changed.size(), 1);
        // Both addresses move together, so the current and the preferred line stay the same.
        QCOMPARE(previewer::StudentData::getInstance()->m_address, QString("127.0.0.3"));
        QCOMPARE(previewer::StudentData::getInstance()->m_preferredAddress, QString("127.0.0.3"));
    }
};

QTEST_MAIN(TestLine)
#include "tst_line.moc"
