/*
 * Exercises LuQosManager against two local stubs: a plain HTTP one that answers the time request
 * and a TLS one that receives crash records. Constructing a manager asks the server for its time;
 * initQosManager() then reads the start text, picks the push host and takes over the crash buffer
 * file, whose record is pushed at timer ticks until it is accepted or given up. Files and stub
 * replies must therefore be in place before the step that reads them. The stubs and one
 * PingbackManager are shared by the tests, so init() resets files and replies, while startText()
 * resets the sender's live ids.
 */
#include "HttpStub.h"
#include "LumoSettings.h"
#include "pc-common/qos/LuQosManager.h"
#include "PingbackManager.h"
#include "TlsHttpStub.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using lumopingback::PingbackManager;

namespace {
const QString kClient = QStringLiteral("/client");
// Must stay in step with config(): this is the path part of apiAddress, /v2.4, with /now added.
const QString kNow = QStringLiteral("/v2.4/now");
// The manager's clock is fixed to this value, so a time difference can be compared exactly and not
// within a tolerance.
const qint64 kLocalMs = 1588059012345;
// Holds characters outside ASCII, so comparing the pushed body byte for byte also shows that the
// record is not re-encoded on its way.
const QByteArray kCrashRecord = R"({"event":"crash","crashTime":"2020-04-28 15:30:12","crashMsg":"访问冲突","crashType":"11"})";
}

class TestLuQosManager : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    HttpStub m_api;
    TlsHttpStub m_tls;
    PingbackManager *m_sender = nullptr;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Reads the stubs' ports and m_sender at the time of the call, so it gives usable values only
    // after initTestCase() has run. Tests change their own copy of the result.
    LuQosManager::Config config() const
    {
        LuQosManager::Config c;
        c.environmentFile = path(QStringLiteral("Dodud.dll"));
        c.bufferFile = path(QStringLiteral("crash.dll"));
        c.formalHost = QStringLiteral("formal.invalid");
        c.testHost = m_tls.hostAndPort();
        c.apiAddress = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_api.port());
        // With a tick every 10 ms, pushes and retries happen soon enough for the short waits in
        // the tests.
        c.pumpIntervalMs = 10;
        c.timeRequestTimeoutMs = 3000;
        // Short, so that a push without an answer fails and is repeated well inside the 5000 ms
        // that unacceptedPushIsRetried() waits.
        c.pushTimeoutMs = 300;
        c.clockMs = [] { return kLocalMs; };
        c.sender = m_sender;
        return c;
    }

    // The reply the current row describes.
    static HttpStub::Reply reply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, neverAnswer);
        HttpStub::Reply r;
        r.status = status;
        r.body = body;
        r.neverAnswer = neverAnswer;
        return r;
    }

    // A failed or short write gives false, since write() returns -1 or a smaller count. Empty
    // content succeeds with 0 == 0 and leaves an empty file, which badBufferIsDropped() needs.
    static bool writeFile(const QString &file, const QByteArray &content)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_api.start());
        QVERIFY(m_tls.start());
        m_tls.trustInThisProcess();
        // Set before any manager exists, because each constructor sends a signed time request;
        // timeDifference() checks the stub's verdict on the signature.
        m_api.setSignEncoding(HttpStub::SignEncoding::Latin1);
        PingbackManager::Config pc;
        pc.environmentFile = path(QStringLiteral("Dodud.dll"));
        pc.testHost = m_tls.hostAndPort();
        pc.formalHost = QStringLiteral("formal.invalid");
        // One sender serves all tests and is freed with the test object as its parent. What a test
        // sets on it, such as the live event ids, is still there in the next one.
        m_sender = new PingbackManager(pc, this);
    }

    // Runs before every test function and every data row. A crash.dll left behind would be pushed
    // by the next manager, and leftover requests would spoil the counts. The standing reply to a
    // push is success; tests that want another one set it themselves.
    void init()
    {
        QFile::remove(path(QStringLiteral("crash.dll")));
        QFile::remove(path(QStringLiteral("Dodud.dll")));
        m_api.clearRequests();
        m_api.clearReply(kNow);
        m_tls.http().clearRequests();
        m_tls.http().clearReply(kClient);
        m_tls.http().setJson(kClient, R"({"result":"success"})");
        m_tls.http().setJson(QStringLiteral("/buryPoint/pc"), "{}");
    }

    void crashRecordPushedOnceAndRemoved()
    {
        QVERIFY(writeFile(path(QStringLiteral("crash.dll")), kCrashRecord));
        LuQosManager qos(config());
        qos.initQosManager(QString(), QStringLiteral("stu"));
        // The file is gone as soon as the call returns, before the test has waited for any push.
        // From here on the record is held by the manager, as pending or in flight.
        QVERIFY(!QFile::exists(path(QStringLiteral("crash.dll"))));
        QVERIFY(m_tls.http().waitForRequests(kClient, 1));
        const HttpStub::Request request = m_tls.http().lastRequest(kClient);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("X-AUTH-TOKEN"), QByteArray());
        QCOMPARE(request.body, kCrashRecord);
        // The request reaches the stub before the manager has handled the reply, so the state is
        // polled while the event loop runs. Both places must be empty: a record taken back for a
        // retry would sit in one of them.
        QTRY_VERIFY(qos.recordInFlight().isEmpty() && qos.pendingRecords().isEmpty());

        // Idle ticks find nothing more to send.
        for (int i = 0; i < 3; ++i)
            qos.checkPushMsgToServe();
        QVERIFY(qos.recordInFlight().isEmpty());
        QCOMPARE(m_tls.http().count(kClient), 1);

        // A second initialisation finds the buffer already consumed.
        qos.initQosManager(QString(), QStringLiteral("stu"));
        // Shows that the record was not kept in some other place from which a second call could
        // load it again.
        QVERIFY(qos.pendingRecords().isEmpty());
    }

    // A push that is not accepted goes out again, unchanged, at a later tick.
    void unacceptedPushIsRetried_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("neverAnswer");
        QTest::newRow("result other than success") << 200 << QByteArray(R"({"result":"fail"})") << false;
        QTest::newRow("reply not JSON") << 200 << QByteArray("<html>not json</html>") << false;
        // The word is compared with letter case, so "Success" counts as a refusal and the record
        // is sent again.
        QTest::newRow("success in other letter case") << 200 << QByteArray(R"({"result":"Success"})") << false;
        // The body alone would pass as accepted; the status 500 has to outweigh it.
        QTest::newRow("server error") << 500 << QByteArray(R"({"result":"success"})") << false;
        QTest::newRow("never answers: bounded by the push time-out") << 200 << QByteArray() << true;
    }
    void unacceptedPushIsRetried()
    {
        // The row's reply is queued for one request. The next push gets the standing success from
        // init(), so a correct manager sends exactly two requests: one refused, one accepted.
        m_tls.http().enqueueReply(kClient, reply());
        QVERIFY(writeFile(path(QStringLiteral("crash.dll")), kCrashRecord));
        LuQosManager qos(config());
        qos.initQosManager(QString(), QStringLiteral("stu"));
        QVERIFY(m_tls.http().waitForRequests(kClient, 2, 5000));
        const auto requests = m_tls.http().requests(kClient);
        QCOMPARE(requests.at(0).body, kCrashRecord);
        QCOMPARE(requests.at(1).body, kCrashRecord);
        QTRY_VERIFY(qos.recordInFlight().isEmpty() && qos.pendingRecords().isEmpty());
        // Checked after the queue has drained, so a third push of a record already accepted would
        // show up here.
        QCOMPARE(m_tls.http().count(kClient), 2);
    }

    // Not found: the record is given up; pushing stops only after many such answers.
    void notFoundDropsRecord()
    {
        // Status 404 is treated differently from 500: the record is dropped at once and the
        // failure counter goes up by one, where a 500 leads to a retry.
        m_tls.http().setStatus(kClient, 404, "{}");
        QVERIFY(writeFile(path(QStringLiteral("crash.dll")), kCrashRecord));
        LuQosManager qos(config());
        qos.initQosManager(QString(), QStringLiteral("stu"));
        QVERIFY(m_tls.http().waitForRequests(kClient, 1));
        QTRY_COMPARE(qos.failureCount(), 1);
        QVERIFY(qos.pendingRecords().isEmpty());
        QVERIFY(qos.recordInFlight().isEmpty());

        // The first call consumed the buffer file, so it is written again to have something to
        // push. One accepted push brings the failure count from 1 back to 0.
        m_tls.http().setJson(kClient, R"({"result":"success"})");
        QVERIFY(writeFile(path(QStringLiteral("crash.dll")), kCrashRecord));
        qos.initQosManager(QString(), QStringLiteral("stu"));
        // The stub still counts the request that was answered with 404, so the second push makes
        // the total 2.
        QVERIFY(m_tls.http().waitForRequests(kClient, 2));
        QTRY_COMPARE(qos.failureCount(), 0);
    }

    void badBufferIsDropped_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("crash at 0x0040 {");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the data starts with a zero byte. Without it the constructor
        // would stop there and the row would repeat the empty one. Six bytes reach up to the
        // letter a.
        QTest::newRow("binary") << QByteArray("\x00\xFF\xFE{\"a\"", 6);
    }
    void badBufferIsDropped()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeFile(path(QStringLiteral("crash.dll")), content));
        LuQosManager qos(config());
        qos.initQosManager(QString(), QStringLiteral("stu"));
        QVERIFY(!QFile::exists(path(QStringLiteral("crash.dll"))));
        QVERIFY(qos.pendingRecords().isEmpty());
        // Runs one tick by hand, to show that nothing was queued that pendingRecords() failed to
        // list.
        qos.checkPushMsgToServe();
        QVERIFY(qos.recordInFlight().isEmpty());
    }

    void timeDifference_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("neverAnswer");
        QTest::addColumn<qint64>("expected");
        // The difference is server time minus local time: 1588059013345 - 1588059012345 = 1000.
        const QByteArray ahead = QByteArray::number(kLocalMs + 1000);
        QTest::newRow("server ahead by 1000 ms") << 200 << QByteArray(R"({"success":true,"data":)" + ahead + "}") << false << qint64(1000);
        // The server may send the number as a string. Here it lies 250 ms behind the fixed clock,
        // so the sign must come out negative.
        QTest::newRow("behind, as text") << 200
            << QByteArray("{\"success\":true,\"data\":\"" + QByteArray::number(kLocalMs - 250) + "\"}") << false << qint64(-250);
        // The data would give 1000; the expected 0 shows that success is looked at before the
        // value is used.
        QTest::newRow("no success: unchanged") << 200 << QByteArray(R"({"success":false,"data":)" + ahead + "}") << false << qint64(0);
        QTest::newRow("reply not JSON") << 200 << QByteArray("not json") << false << qint64(0);
        // If the body were read in spite of the status, the data 1 would give a huge negative
        // difference instead of 0.
        QTest::newRow("server error") << 500 << QByteArray(R"({"success":true,"data":1})") << false << qint64(0);
        QTest::newRow("never answers: bounded wait") << 200 << QByteArray() << true << qint64(0);
    }
    void timeDifference()
    {
        QFETCH(qint64, expected);
        // Has to be set before the manager is constructed, since the constructor itself sends the
        // request and waits for the reply.
        m_api.setReply(kNow, reply());
        LuQosManager::Config c = config();
        // Shorter than the 3000 ms of config(). With that value the row that gets no answer would
        // use up the whole limit checked below.
        c.timeRequestTimeoutMs = 500;
        QElapsedTimer clock;
        clock.start();
        LuQosManager qos(c);
        QVERIFY(clock.elapsed() < 3000);
        QCOMPARE(qos.timeDifference(), expected);

        const HttpStub::Request request = m_api.lastRequest(kNow);
        QCOMPARE(request.method, QByteArray("POST"));
        const QList<QByteArray> pairs = request.body.split('&');
        QCOMPARE(pairs.size(), 3);
        QVERIFY(pairs.at(0).startsWith("timestamp="));
        // sizeof counts the closing zero byte, hence the - 1: 10 characters for "timestamp=" and
        // 14 digits make 24.
        QCOMPARE(pairs.at(0).size(), int(sizeof("timestamp=yyyyMMddhhmmss") - 1));
        QCOMPARE(pairs.at(1), QByteArray("token="));
        // The signature is the upper-case hex MD5 of the first two pairs joined by &, in the order
        // sent. The empty token takes part in it as "token=".
        const QByteArray sign = QCryptographicHash::hash(pairs.at(0) + "&" + pairs.at(1), QCryptographicHash::Md5).toHex().toUpper();
        QCOMPARE(pairs.at(2), "sign=" + sign);
        QVERIFY(request.signValid);
    }

    void startText_data()
    {
        QTest::addColumn<QString>("initData");
        QTest::addColumn<QString>("lessonId");
        QTest::addColumn<QString>("appVersion");
        QTest::addColumn<bool>("liveRegistered");
        // The classroom replaces "liveroomId" by "lessonId", so the text id follows the numeric one.
        QTest::newRow("classroom launch text")
            << R"({"data":{"lessonId":1234,"liveroomId_":"x","lessonId":"900000000000000001"}}###{"appVersion":"2.4.001","token":"t"})"
            << "900000000000000001" << "2.4.001" << true;
        // 12345678901234 is above 2147483647, the largest signed 32-bit value. It must come out
        // with every digit, neither cut nor in exponent form.
        QTest::newRow("numeric id beyond 32 bits")
            << R"({"data":{"lessonId":12345678901234}}###{"appVersion":"3"})" << "12345678901234" << "3" << true;
        // The two parts are read independently: broken lesson data leaves the lesson id empty, but
        // the version is still taken and the live ids are still registered.
        QTest::newRow("first part not JSON") << R"(oops###{"appVersion":"3"})" << "" << "3" << true;
        // Without ### nothing is taken from the text, not even the lesson id from JSON that is
        // valid in itself.
        QTest::newRow("no separator") << R"({"data":{"lessonId":"5"}})" << "" << "" << false;
        QTest::newRow("empty text") << "" << "" << "" << false;
    }
    void startText()
    {
        QFETCH(QString, initData);
        QFETCH(QString, lessonId);
        QFETCH(QString, appVersion);
        QFETCH(bool, liveRegistered);
        // The sender is shared, so the 22 ids registered by an earlier row would otherwise still
        // be there and fail the rows that expect none.
        m_sender->setLiveEventIds(QStringList());
        LuQosManager qos(config());
        qos.initQosManager(initData, QStringLiteral("stu"));
        QCOMPARE(qos.lessonId(), lessonId);
        QCOMPARE(qos.userType(), QStringLiteral("stu"));
        const QMap<QString, QString> basic = qos.basicData();
        // The set of keys does not depend on the start text: even the empty one gives 16 entries,
        // with an empty appVersion.
        QCOMPARE(basic.size(), 16);
        QCOMPARE(basic.value(QStringLiteral("appVersion")), appVersion);
        QCOMPARE(basic.value(QStringLiteral("userType")), QStringLiteral("stu"));
        QCOMPARE(basic.value(QStringLiteral("os")), QStringLiteral("BACKEND"));
        QVERIFY(basic.value(QStringLiteral("sessionId")) != m_sender->sessionId());
        QCOMPARE(m_sender->liveEventIds().size(), liveRegistered ? 22 : 0);

        qos.registerClassroomInfo(QStringLiteral("10.2.3.4"));
        const QJsonObject live = m_sender->liveInfo();
        QCOMPARE(live.value(QLatin1String("lessonId")).toString(), lessonId);
        QCOMPARE(live.value(QLatin1String("lessonType")).toString(), QStringLiteral("ORDER"));
        QCOMPARE(live.value(QLatin1String("serverip")).toString(), QStringLiteral("10.2.3.4"));
    }

    void defaultsFromSettings()
    {
        const QString ini = path(QStringLiteral("lumo.ini"));
        QVERIFY(writeFile(ini, QStringLiteral("[Environment]\ndefaultApiUrl=127.0.0.1:%1/v2.4\n"
                                              "[Reporting]\nqosFormalHost=formal.settings\nqosTestHost=test.settings\n")
                                   .arg(m_api.port()).toUtf8()));
        LumoSettings::setFilePath(ini);
        LuQosManager::Config c = config();
        c.apiAddress.clear();
        c.formalHost.clear();
        c.testHost.clear();
        LuQosManager qos(c);
        // Reset straight after construction, so the expected addresses below show that the manager
        // took its settings in the constructor. It also keeps this file from affecting later
        // tests.
        LumoSettings::setFilePath(QString());
        // The address in the settings file leads to the stub, so one time request there proves
        // that the emptied apiAddress was filled from the settings.
        QCOMPARE(m_api.count(kNow), 1);
        QCOMPARE(qos.pushUrl(), QStringLiteral("https://formal.settings/client"));
        qos.initQosManager(QString(), QStringLiteral("stu"));
        QCOMPARE(qos.pushUrl(), QStringLiteral("https://test.settings/client"));
    }

    void pushAddressByEnvironment_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("formal");
        QTest::addColumn<QString>("apiAddress");
        // A null array means that no file is written at all; the test tells this apart from an
        // empty file with isNull().
        QTest::newRow("no file") << QByteArray() << false << "";
        QTest::newRow("formal") << QByteArray("[EnvironmentType]\ntype=1\n[V2.4]\nformal=api.example/v2.4\n") << true << "api.example/v2.4";
        // The stage address in the file is not reported: the expected apiAddress stays empty and
        // the push goes to the test host.
        QTest::newRow("stage") << QByteArray("[EnvironmentType]\ntype=0\n[V2.4]\nstage=stage-api.example/v2.4\n") << false << "";
    }
    void pushAddressByEnvironment()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, formal);
        QFETCH(QString, apiAddress);
        LuQosManager::Config c = config();
        // One file per row: settings files are cached by name and time.
        c.environmentFile = path(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".dll"));
        if (!file.isNull())
            QVERIFY(writeFile(c.environmentFile, file));
        LuQosManager qos(c);
        // The environment file already exists at this point, yet each row starts with the formal
        // host. The choice between formal and test is made by initQosManager().
        QCOMPARE(qos.pushUrl(), QStringLiteral("https://formal.invalid/client"));
        qos.initQosManager(QString(), QStringLiteral("stu"));
        QCOMPARE(qos.pushUrl(), QStringLiteral("https://%1/client").arg(formal ? c.formalHost : c.testHost));
        QCOMPARE(qos.apiAddress(), apiAddress);
    }
};

QTEST_GUILESS_MAIN(TestLuQosManager)
#include "tst_luqosmanager.moc"
