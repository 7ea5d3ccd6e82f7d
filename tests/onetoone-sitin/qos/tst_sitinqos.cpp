// The sit-in reporter against the collection stub (TLS) and the platform
// stub's server time: the record form, the event table, the time difference,
// the queue and its push cycle, and the buffer file.
#include "DeviceDescriptors.h"
#include "HttpStub.h"
#include "onetoone-sitin/qos/LuQosManager.h"
#include "TlsHttpStub.h"
#include "LumoSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using onetoone_sitin::LuQosManager;

namespace {
// A fixed clock makes "actionTime" predictable and lets two equal events give equal record text.
constexpr qint64 kNow = 1765962000000; // the injected local clock
// The lesson's id and type are numbers here, while the records carry them as the texts "1234" and
// "2".
const char kLesson[] = R"({"data":{"lessonId":1234,"lessonType":2,"startTime":"2026-12-17 09:00:00","endTime":"2026-12-17 10:00:00"}})";
const char kConnection[] = R"({"appVersion":"2.4.001","id":"5001","userName":"Ann Observer","token":"tok-1"})";

// Builds the launch text in its two parts, lesson first and connection second, with ### between
// them.
QString launchText(const QByteArray &lesson = kLesson)
{
    return QString::fromUtf8(lesson) + QStringLiteral("###") + QString::fromUtf8(kConnection);
}

// Text that is not a JSON object gives an empty object, so a bad record shows up as a failed
// comparison of its fields.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Builds one reply for enqueueReply(). A delay keeps the push in flight for that long, which gives
// a test time to act before the result arrives.
HttpStub::Reply answer(int status, const QByteArray &body, bool close = false, int delayMs = 0)
{
    HttpStub::Reply r;
    r.status = status;
    r.body = body;
    r.headers.append(HttpStub::Header("Content-Type", "application/json"));
    r.closeConnection = close;
    r.delayMs = delayMs;
    return r;
}
} // namespace

// Each test gets a new folder as its current directory and two new stubs, so files, queued replies
// and request counts never carry over from one test to the next.
class TestSitinQos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordForm();
    void events_data();
    void events();
    void timeDifference_data();
    void timeDifference();
    void duplicatesQueuedOnce();
    void failedRecordGoesLast_data();
    void failedRecordGoesLast();
    void failedRecordAlreadyQueued();
    void repliesThatDrop_data();
    void repliesThatDrop();
    void notFoundStopsAtTwenty();
    void successResetsNotFound();
    void bufferFileReplaced();
    void bufferQueuedFirstAtNextStart();
    void bufferNotJsonDeleted();
    void beforeInit();
    void crashRecordTemplate();
    void installationAuthority();

private:
    // The default interval is one hour, so the push cycle does not step during a test and queued
    // records stay to be looked at. Tests that want real pushes pass a few milliseconds.
    QosRecordReporter::Config config(int pumpMs = 3600000) const;
    // Gives back a manager that is already initialised. The caller owns it, and its cycle lives as
    // long as the pointer.
    std::unique_ptr<LuQosManager> started(const QString &launch = launchText(), int pumpMs = 3600000);

    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder the program was started in, restored after each test.
    QString m_oldCurrent;
    std::unique_ptr<HttpStub> m_api;
    std::unique_ptr<TlsHttpStub> m_collector;
};

void TestSitinQos::initTestCase()
{
    m_oldCurrent = QDir::currentPath();
}

// Sets up the surroundings a manager needs before it is built: the current folder, the server
// time, the collection endpoint and the environment file.
void TestSitinQos::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // crash.dll and Dodud.dll are opened by bare name, so without this step the tests would share
    // files through the starting folder.
    QDir::setCurrent(m_dir->path());
    m_api = std::make_unique<HttpStub>();
    QVERIFY(m_api->start());
    // A refused time request gives a difference of 0, so records carry kNow itself unless a test
    // sets another answer.
    m_api->setJson(QStringLiteral("/v2.4/now"), R"({"success":false})");
    m_collector = std::make_unique<TlsHttpStub>();
    QVERIFY(m_collector->start());
    // Without this the pushes would fail the TLS handshake, as installationAuthority() shows with
    // a stub that skips it.
    m_collector->trustInThisProcess();
    m_collector->http().setJson(QStringLiteral("/client"), R"({"result":"success"})");
    // The file is closed by its destructor when init() returns, so its text is on disk before a
    // test body builds a manager.
    QFile env(QStringLiteral("Dodud.dll"));
    QVERIFY(env.open(QIODevice::WriteOnly));
    env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n").arg(m_api->port()).toUtf8());
}

// The current directory is moved away first, since the folder is deleted in the last step.
void TestSitinQos::cleanup()
{
    QDir::setCurrent(m_oldCurrent);
    m_collector.reset();
    m_api.reset();
    m_dir.reset();
}

// Starts from the manager's own defaults and replaces just what ties it to the outside: hosts,
// environment file, timeouts and clock.
QosRecordReporter::Config TestSitinQos::config(int pumpMs) const
{
    QosRecordReporter::Config c = LuQosManager::defaultConfig();
    c.environmentFile = QStringLiteral("Dodud.dll");
    c.formalHost = m_collector->hostAndPort();
    c.testHost = QStringLiteral("127.0.0.1:1"); // only type 1 reaches the stub
    c.apiAddress = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_api->port());
    c.pumpIntervalMs = pumpMs;
    c.timeRequestTimeoutMs = 2000;
    c.pushTimeoutMs = 5000;
    c.clockMs = [] { return kNow; };
    return c;
}

// The constructor already asks for the server time, so the stubs must be running and their replies
// set before this is called.
std::unique_ptr<LuQosManager> TestSitinQos::started(const QString &launch, int pumpMs)
{
    auto qos = std::make_unique<LuQosManager>(config(pumpMs), false);
    qos->initQosManager(launch, QStringLiteral("audit"));
    return qos;
}

// Checks one whole pushed record, the request around it as well as the body, byte for byte.
void TestSitinQos::recordForm()
{
    auto qos = started(launchText(), 10);
    // The event goes in as "lessonBaseInfo" and comes out as "enterClassroomFinished". The empty
    // "errMsg" must still be present in the record.
    qos->addBePushedMsg(QStringLiteral("lessonBaseInfo"),
                        {{QStringLiteral("result"), QStringLiteral("1")}, {QStringLiteral("errMsg"), QString()}});
    HttpStub &http = m_collector->http();
    QVERIFY(http.waitForRequests(QStringLiteral("/client"), 1));
    const HttpStub::Request request = http.lastRequest(QStringLiteral("/client"));
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QVERIFY(request.rawQuery.isEmpty());

    // The record joins the event's own fields with those from the launch text and the device. The
    // values that depend on the machine are taken from DeviceDescriptors, so the test holds on any
    // computer.
    const QJsonObject expected{
        {QStringLiteral("msgType"), QStringLiteral("enterClassroomFinished")},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("actionTime"), double(kNow)},
                     {QStringLiteral("appDeviceType"), QStringLiteral("PC")},
                     {QStringLiteral("appType"), QStringLiteral("lumo")},
                     {QStringLiteral("appVersion"), QStringLiteral("2.4.001")},
                     {QStringLiteral("deviceIdentity"), DeviceDescriptors::macString()},
                     {QStringLiteral("deviceInfo"), DeviceDescriptors::deviceInfo()},
                     {QStringLiteral("deviceType"), QStringLiteral("PC")},
                     {QStringLiteral("errMsg"), QString()},
                     {QStringLiteral("lessonId"), QStringLiteral("1234")},
                     {QStringLiteral("lessonPlanEndTime"), QStringLiteral("2026-12-17 10:00:00")},
                     {QStringLiteral("lessonPlanStartTime"), QStringLiteral("2026-12-17 09:00:00")},
                     {QStringLiteral("lessonType"), QStringLiteral("2")},
                     {QStringLiteral("networkType"), DeviceDescriptors::netType()},
                     {QStringLiteral("operatorType"), QString()},
                     {QStringLiteral("osVersion"), DeviceDescriptors::osVersion()},
                     {QStringLiteral("result"), QStringLiteral("1")},
                     {QStringLiteral("userId"), QStringLiteral("5001")},
                     {QStringLiteral("userName"), QStringLiteral("Ann Observer")},
                     {QStringLiteral("userType"), QStringLiteral("audit")}}}};
    // Compact, keys sorted, the number written whole.
    QCOMPARE(request.body, QJsonDocument(expected).toJson(QJsonDocument::Compact));
    // The comparison above writes both sides with the same JSON code. This one uses plain digits,
    // so a time written with an exponent would be caught.
    QVERIFY(request.body.startsWith("{\"data\":{\"actionTime\":" + QByteArray::number(kNow) + ","));
}

// "expected" lists the fields that must match and "absent" those that must not appear. Other
// fields in the record are not judged, which keeps the rows short.
void TestSitinQos::events_data()
{
    QTest::addColumn<QByteArray>("lesson");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("msgType"); // empty: no "msgType"
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("absent");

    const QByteArray lesson = kLesson;
    // A field the event does not know is left out of the record.
    QTest::newRow("network") << lesson << "network" << QByteArray(R"({"socketIp":"10.0.0.8","other":"x"})")
                             << "network" << QByteArray(R"({"socketIp":"10.0.0.8"})") << QStringList{"other"};
    QTest::newRow("socketDisconnect") << lesson << "socketDisconnect"
                                      << QByteArray(R"({"currentSocketIp":"10.0.0.8","errMsg":"gone"})")
                                      << "socketDisconnect" << QByteArray(R"({"currentSocketIp":"10.0.0.8","errMsg":"gone"})")
                                      << QStringList();
    // The caller's "passive" is written under the name "actionType".
    QTest::newRow("changeSocketNetwork passive") << lesson << "changeSocketNetwork"
                                                 << QByteArray(R"({"currentSocketIp":"a","passive":"1","doChangeSocketIp":"b"})")
                                                 << "changeSocketNetwork"
                                                 << QByteArray(R"({"currentSocketIp":"a","actionType":"1","doChangeSocketIp":"b"})")
                                                 << QStringList{"passive"};
    // The value is taken from "passive" alone, so an "actionType" given by the caller is dropped.
    // Fields that were not given are left out, not filled with empty texts.
    QTest::newRow("changeSocketNetwork actionType alone") << lesson << "changeSocketNetwork"
                                                          << QByteArray(R"({"actionType":"1"})") << "changeSocketNetwork"
                                                          << QByteArray("{}")
                                                          << QStringList{"actionType", "currentSocketIp", "doChangeSocketIp"};
    QTest::newRow("changeSocketNetworkFinished") << lesson << "changeSocketNetworkFinished"
                                                 << QByteArray(R"({"currentSocketIp":"b","passive":"0","beforeSocketIp":"a","result":"1","errMsg":""})")
                                                 << "changeSocketNetworkFinished"
                                                 << QByteArray(R"({"currentSocketIp":"b","actionType":"0","beforeSocketIp":"a","result":"1","errMsg":""})")
                                                 << QStringList{"passive"};
    // The event and its message differ in spelling. Channel "2" becomes "tencent", the unknown "9"
    // passes as it is, and audio type "1" goes out as "2".
    QTest::newRow("changeAuidoChannel") << lesson << "changeAuidoChannel"
                                        << QByteArray(R"({"currentChannel":"2","doChangeChannel":"9","currentAudioType":"1"})")
                                        << "changeAudioChannel"
                                        << QByteArray(R"({"currentChannel":"tencent","doChangeChannel":"9","currentAudioType":"2"})")
                                        << QStringList{"actionType"};
    // A channel given as a number does not count as text and becomes empty, while the text "1"
    // becomes "agora". Audio type "0" goes out as "1".
    QTest::newRow("channel as a number") << lesson << "changeAuidoChannel"
                                         << QByteArray(R"({"currentChannel":1,"doChangeChannel":"1","currentAudioType":"0"})")
                                         << "changeAudioChannel"
                                         << QByteArray(R"({"currentChannel":"","doChangeChannel":"agora","currentAudioType":"1"})")
                                         << QStringList();
    // The lesson type comes from the launch text: the caller's "7" loses to the 2 in kLesson.
    QTest::newRow("socketIpNetworkQuality, type 2") << lesson << "socketIpNetworkQuality"
                                                    << QByteArray(R"({"currentSocketIp":"a","lost":"0","delay":"30","lessonType":"7"})")
                                                    << "socketIpNetworkQuality"
                                                    << QByteArray(R"({"lessonType":"2","currentSocketIp":"a","lost":"0","delay":"30"})")
                                                    << QStringList();
    // Numbers far outside the integer range must end as "0", for both signs.
    QTest::newRow("lesson numbers 1e300") << QByteArray(R"({"data":{"lessonId":1e300,"lessonType":-1e300}})")
                                          << "socketIpNetworkQuality"
                                          << QByteArray(R"({"currentSocketIp":"a","lost":"0","delay":"30"})")
                                          << "socketIpNetworkQuality"
                                          << QByteArray(R"({"lessonType":"0","lessonId":"0","currentSocketIp":"a"})")
                                          << QStringList();
    // A lesson type written as text in the launch data is not converted: "1" gives "0", not "1".
    QTest::newRow("thirdIpNetworkQuality, type text") << QByteArray(R"({"data":{"lessonId":1234,"lessonType":"1"}})")
                                                      << "thirdIpNetworkQuality"
                                                      << QByteArray(R"({"currentSocketIp":"127.0.0.1","lost":"1","delay":"29"})")
                                                      << "thirdIpNetworkQuality"
                                                      << QByteArray(R"({"lessonType":"0","currentSocketIp":"127.0.0.1","lost":"1","delay":"29"})")
                                                      << QStringList();
    QTest::newRow("courseware") << lesson << "courseware"
                                << QByteArray(R"({"coursewareUrl":"http://h/p.png","startDownLoadTime":"1","endDownLoadTime":"2","downLoadResult":"1"})")
                                << "courseware"
                                << QByteArray(R"({"coursewareUrl":"http://h/p.png","startDownLoadTime":"1","endDownLoadTime":"2","downLoadResult":"1"})")
                                << QStringList();
    // The version from the launch text replaces the caller's "9", and the crash time stays a
    // number.
    QTest::newRow("crash") << lesson << "crash"
                           << QByteArray(R"({"crashTime":1765962000000,"crashMsg":"m","crashType":"1","appVersion":"9"})")
                           << "crash"
                           << QByteArray(R"({"appVersion":"2.4.001","crashTime":1765962000000,"crashMsg":"m","crashType":"1"})")
                           << QStringList();
    // Here the caller's values win over the launch text: type "1" over 2 and version "v" over
    // 2.4.001. The lesson id is missing from the record although the launch text has one, because
    // the caller gave none.
    QTest::newRow("enterClassroom without lessonId") << lesson << "enterClassroom"
                                                     << QByteArray(R"({"lessonType":"1","userId":"5001","userName":"A","lessonPlanStartTime":"s","lessonPlanEndTime":"e","appVersion":"v"})")
                                                     << "enterClassroom"
                                                     << QByteArray(R"({"lessonType":"1","userId":"5001","appVersion":"v"})")
                                                     << QStringList{"lessonId"};
    // With a named call, the record also carries the call's name and the server's address.
    QTest::newRow("lessonBaseInfo with api_name") << lesson << "lessonBaseInfo"
                                                  << QByteArray(R"({"api_name":"enter","server_ip":"10.1.1.1","result":"0","errMsg":"refused"})")
                                                  << "enterClassroomFinished"
                                                  << QByteArray(R"({"api_name":"enter","server_ip":"10.1.1.1","result":"0","errMsg":"refused"})")
                                                  << QStringList();
    // An empty name counts as no name, so neither of the two call fields appears.
    QTest::newRow("lessonBaseInfo, api_name empty") << lesson << "lessonBaseInfo"
                                                    << QByteArray(R"({"api_name":"","result":"1","errMsg":""})")
                                                    << "enterClassroomFinished" << QByteArray(R"({"result":"1"})")
                                                    << QStringList{"api_name", "server_ip"};
}

// Takes one event through a fresh manager and reads the record from the queue, without a push.
void TestSitinQos::events()
{
    QFETCH(QByteArray, lesson);
    QFETCH(QString, event);
    QFETCH(QByteArray, fields);
    QFETCH(QString, msgType);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, absent);

    // The one-hour interval of started() keeps the record in the queue for the checks below.
    auto qos = started(QString::fromUtf8(lesson) + QStringLiteral("###") + QString::fromUtf8(kConnection));
    qos->addBePushedMsg(event, json(fields));
    QCOMPARE(qos->reporter()->pendingRecords().size(), 1);
    const QJsonObject record = json(qos->reporter()->pendingRecords().first().toUtf8());
    QCOMPARE(record.value(QLatin1String("msgType")).toString(), msgType);
    const QJsonObject data = record.value(QLatin1String("data")).toObject();
    const QJsonObject want = json(expected);
    // Runs over the wanted keys only. Values are compared as JSON values, so the number 1 would
    // not pass for the text "1".
    for (auto it = want.constBegin(); it != want.constEnd(); ++it)
        QCOMPARE(data.value(it.key()), it.value());
    for (const QString &key : absent)
        QVERIFY2(!data.contains(key), qPrintable(key));
    QCOMPARE(data.value(QLatin1String("actionTime")).toDouble(), double(kNow));
    QCOMPARE(data.value(QLatin1String("userType")).toString(), QStringLiteral("audit"));
}

// The difference is server time less local time. The last three rows give times that cannot be
// used, which must leave it at 0.
void TestSitinQos::timeDifference_data()
{
    QTest::addColumn<int>("kind"); // 0 the server's "data", 1 "success" false, 2 silence
    QTest::addColumn<QString>("serverTime");
    QTest::addColumn<qint64>("difference");
    // The server says kNow + 1000, the local clock kNow, so the difference is 1000.
    QTest::newRow("1000 ms ahead") << 0 << QString::number(kNow + 1000) << qint64(1000);
    QTest::newRow("success false") << 1 << QString() << qint64(0);
    QTest::newRow("silence") << 2 << QString() << qint64(0);
    // No time, or none whose distance from ours fits: no difference.
    QTest::newRow("time 1e300") << 0 << QStringLiteral("1e300") << qint64(0);
    // The value itself fits in 64 bits, only 808 above the lowest one. Taking kNow from it would
    // not fit, so the check has to cover the subtraction too.
    QTest::newRow("time near the lowest integer") << 0 << QStringLiteral("-9223372036854775000") << qint64(0);
    QTest::newRow("no time") << 0 << QStringLiteral("null") << qint64(0);
}

// Follows the server time from the request made by the constructor to the "actionTime" of a later
// record.
void TestSitinQos::timeDifference()
{
    QFETCH(int, kind);
    QFETCH(QString, serverTime);
    QFETCH(qint64, difference);
    // Kind 1 needs no branch, because init() has already set the answer with "success" false.
    if (kind == 0)
        m_api->setJson(QStringLiteral("/v2.4/now"), QStringLiteral(R"({"success":true,"data":%1})").arg(serverTime).toUtf8());
    else if (kind == 2)
        m_api->setNeverAnswer(QStringLiteral("/v2.4/now"));
    QosRecordReporter::Config c = config();
    // In the row without an answer the constructor waits for this limit, so it is kept short.
    c.timeRequestTimeoutMs = 300;
    QElapsedTimer t;
    t.start();
    LuQosManager qos(c, false);
    // The constructor must come back even when the server stays silent. The bound is far above the
    // 300 ms limit, to allow for a slow machine.
    QVERIFY(t.elapsed() < 5000);
    // The one request is made in the constructor, before initQosManager() is called.
    QCOMPARE(m_api->count(QStringLiteral("/v2.4/now")), 1);
    const HttpStub::Request request = m_api->lastRequest(QStringLiteral("/v2.4/now"));
    QVERIFY(request.signValid);
    // No launch text has been read at this point, so the token is empty, yet the request must
    // still be signed.
    QCOMPARE(request.param(QStringLiteral("token")), QString());
    QCOMPARE(qos.getTimeDifference(), difference);

    qos.initQosManager(launchText(), QStringLiteral("audit"));
    qos.addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("a")}});
    const QJsonObject data = json(qos.reporter()->pendingRecords().first().toUtf8()).value(QLatin1String("data")).toObject();
    // In the first row the record carries 1765962000000 + 1000 = 1765962001000.
    QCOMPARE(qint64(data.value(QLatin1String("actionTime")).toDouble()), kNow + difference);
}

// Records are equal when their whole text is equal. The fixed clock matters here: with a running
// one, the two "a" records could differ in "actionTime".
void TestSitinQos::duplicatesQueuedOnce()
{
    auto qos = started();
    const QJsonObject fields{{QStringLiteral("socketIp"), QStringLiteral("a")}};
    qos->addBePushedMsg(QStringLiteral("network"), fields);
    qos->addBePushedMsg(QStringLiteral("network"), fields);
    qos->addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("b")}});
    QCOMPARE(qos->reporter()->pendingRecords().size(), 2);
}

// One row gets an HTTP answer of 500, the other no connection at all. Both must count as a failed
// push.
void TestSitinQos::failedRecordGoesLast_data()
{
    QTest::addColumn<bool>("unreachable");
    QTest::newRow("server error") << false;
    QTest::newRow("nobody listening") << true;
}

void TestSitinQos::failedRecordGoesLast()
{
    // Every push fails: the records circulate in their order. Steps by hand.
    QFETCH(bool, unreachable);
    HttpStub &http = m_collector->http();
    http.setStatus(QStringLiteral("/client"), 500);
    // The long interval leaves the sending to the calls below, so each step can be checked by
    // itself.
    QosRecordReporter::Config c = config();
    if (unreachable)
        c.formalHost = QStringLiteral("127.0.0.1:1");
    LuQosManager qos(c, false);
    qos.initQosManager(launchText(), QStringLiteral("audit"));
    qos.addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("a")}});
    qos.addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("b")}});
    // Reduces the queue to the "socketIp" of its records, front to back.
    const auto order = [&qos] {
        QStringList out;
        for (const QString &r : qos.reporter()->pendingRecords())
            out.append(json(r.toUtf8()).value(QLatin1String("data")).toObject().value(QLatin1String("socketIp")).toString());
        return out;
    };
    qos.checkPushMsgToServe();
    // A record leaves the queue when it is sent, not when it is answered, so "a" is already gone
    // while its push is under way.
    QCOMPARE(order(), QStringList{"b"});
    // The failure arrives later through the event loop and puts "a" back at the end, behind "b".
    QTRY_COMPARE(order(), (QStringList{"b", "a"}));
    qos.checkPushMsgToServe();
    // The second step sends "b", and its failure restores the first order.
    QTRY_COMPARE(order(), (QStringList{"a", "b"}));
    QCOMPARE(http.count(QStringLiteral("/client")), unreachable ? 0 : 2);
}

// A record in flight is not in the queue, so the same text can be queued a second time. When the
// first push then fails, its record must not be added beside the copy.
void TestSitinQos::failedRecordAlreadyQueued()
{
    HttpStub &http = m_collector->http();
    // Only the first push fails, and 300 ms late. Later ones get the success set in init().
    http.enqueueReply(QStringLiteral("/client"), answer(500, "", false, 300));
    auto qos = started(launchText(), 5);
    const QJsonObject fields{{QStringLiteral("socketIp"), QStringLiteral("a")}};
    qos->addBePushedMsg(QStringLiteral("network"), fields);
    // Adding the copy before the first push has left would test plain duplicates instead.
    QVERIFY(http.waitForRequests(QStringLiteral("/client"), 1));
    // The same text again while the first is in flight and about to fail.
    qos->addBePushedMsg(QStringLiteral("network"), fields);
    QCOMPARE(qos->reporter()->pendingRecords().size(), 1);
    QVERIFY(http.waitForRequests(QStringLiteral("/client"), 2));
    QTRY_VERIFY(qos->reporter()->pendingRecords().isEmpty());
    // A third request would mean that both copies had been kept. Half a second is many times the 5
    // ms interval.
    QVERIFY(!http.waitForRequests(QStringLiteral("/client"), 3, 500));
}

// Each of these replies has status 200, and the body makes no difference: even "fail" or a page
// that is not JSON ends the record.
void TestSitinQos::repliesThatDrop_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("success") << 200 << QByteArray(R"({"result":"success"})");
    QTest::newRow("fail") << 200 << QByteArray(R"({"result":"fail"})");
    QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>");
}

// Proves the drop by order: if the first record were sent again, it could not be known to be
// finished, so the second request must carry the other record.
void TestSitinQos::repliesThatDrop()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    HttpStub &http = m_collector->http();
    // Applies to the first push only. The second gets the standing success reply.
    http.enqueueReply(QStringLiteral("/client"), answer(status, body));
    auto qos = started(launchText(), 5);
    qos->addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("a")}});
    QVERIFY(http.waitForRequests(QStringLiteral("/client"), 1));
    // Queued only once the first request has arrived, so the first request is certain to carry
    // "a".
    qos->addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("b")}});
    QVERIFY(http.waitForRequests(QStringLiteral("/client"), 2));
    // The answered record is never sent again: the next push is the next record.
    const QJsonObject second = json(http.requests(QStringLiteral("/client")).at(1).body);
    QCOMPARE(second.value(QLatin1String("data")).toObject().value(QLatin1String("socketIp")).toString(), QStringLiteral("b"));
    QTRY_VERIFY(qos->reporter()->pendingRecords().isEmpty());
}

// A 404 puts the record back in the queue like other failures, but it is also counted, and the
// twentieth stops the cycle.
void TestSitinQos::notFoundStopsAtTwenty()
{
    HttpStub &http = m_collector->http();
    http.setStatus(QStringLiteral("/client"), 404);
    auto qos = started(launchText(), 1);
    qos->addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("a")}});
    // One record is enough, as it is sent again after each 404. The 30 s are a ceiling for slow
    // machines, not an expected time.
    QTRY_COMPARE_WITH_TIMEOUT(qos->reporter()->notFoundCount(), 20, 30000);
    QVERIFY(!qos->reporter()->isPumping());
    // The stop must come at once: twenty answers, twenty requests.
    QCOMPARE(http.count(QStringLiteral("/client")), 20);
    qos->addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("b")}});
    // Adding still works after the stop. Both records wait, "a" returned after its last 404 and
    // "b" new.
    QCOMPARE(qos->reporter()->pendingRecords().size(), 2);
    qos->checkPushMsgToServe(); // a step by hand still sends; the cycle itself has stopped
    QVERIFY(http.waitForRequests(QStringLiteral("/client"), 21));
}

// Shows that the count is of 404 answers in a row, and that one success sets it back to zero.
void TestSitinQos::successResetsNotFound()
{
    HttpStub &http = m_collector->http();
    // Queued replies are used before the standing one: requests 1 to 19 get 404, request 20
    // succeeds, and from 21 on the standing 404 applies.
    for (int i = 0; i < 19; ++i)
        http.enqueueReply(QStringLiteral("/client"), answer(404, ""));
    http.enqueueReply(QStringLiteral("/client"), answer(200, R"({"result":"success"})"));
    http.setStatus(QStringLiteral("/client"), 404);
    auto qos = started(launchText(), 1);
    qos->addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("a")}});
    // The second record keeps the cycle busy after the success has removed one of the two.
    qos->addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("b")}});
    QTRY_VERIFY_WITH_TIMEOUT(!qos->reporter()->isPumping(), 30000);
    // 19 not found, one success, then twenty more in a row.
    QCOMPARE(http.count(QStringLiteral("/client")), 40);
    // The success took one record out, and the other goes on circulating until the stop.
    QCOMPARE(qos->reporter()->pendingRecords().size(), 1);
}

// The buffer file holds one record, the latest. Each write replaces the whole content and leaves
// the queue alone.
void TestSitinQos::bufferFileReplaced()
{
    auto qos = started();
    // Written after started(), because initialising a manager takes in or deletes a file of this
    // name.
    QFile old(QStringLiteral("crash.dll"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than a record, so a write that did not cut the file would leave a tail of "x" and a
    // line end behind.
    old.write(QByteArray(4000, 'x') + '\n');
    old.close();
    qos->writeMsgToLocalBuffer(QStringLiteral("crash"), {{QStringLiteral("crashType"), QStringLiteral("1")}});
    qos->writeMsgToLocalBuffer(QStringLiteral("crash"), {{QStringLiteral("crashType"), QStringLiteral("2")}});
    QFile file(QStringLiteral("crash.dll"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Neither old bytes nor a line end may follow the closing brace.
    QVERIFY(text.endsWith('}'));
    const QJsonObject record = json(text);
    QCOMPARE(record.value(QLatin1String("msgType")).toString(), QStringLiteral("crash"));
    QCOMPARE(record.value(QLatin1String("data")).toObject().value(QLatin1String("crashType")).toString(), QStringLiteral("2"));
    // The record is kept for the next start and is not pushed in this one as well.
    QVERIFY(qos->reporter()->pendingRecords().isEmpty());
}

// The same path as after a real crash, but with a stored sample, so it needs no second program.
void TestSitinQos::bufferQueuedFirstAtNextStart()
{
    QVERIFY(QFile::copy(QStringLiteral(LUMO_FIXTURES_DIR "/onetoone/crash/record.dll"), QStringLiteral("crash.dll")));
    QFile sample(QStringLiteral("crash.dll"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    // Read before the manager starts, since the file is gone afterwards.
    const QByteArray left = sample.readAll();
    sample.close();

    auto qos = std::make_unique<LuQosManager>(config(5), false);
    qos->initQosManager(launchText(), QStringLiteral("audit"));
    // The file is removed as soon as its record is in the queue, not after a successful push.
    QVERIFY(!QFile::exists(QStringLiteral("crash.dll")));
    qos->addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("run")}});
    HttpStub &http = m_collector->http();
    QVERIFY(http.waitForRequests(QStringLiteral("/client"), 2));
    // Sent byte for byte as it was stored, ahead of the event added in this run.
    QCOMPARE(http.requests(QStringLiteral("/client")).at(0).body, left);
}

// A file that cannot be read as JSON is removed without queuing anything, so it does not come back
// at each start.
void TestSitinQos::bufferNotJsonDeleted()
{
    QVERIFY(QFile::copy(QStringLiteral(LUMO_FIXTURES_DIR "/onetoone/crash/notjson.dll"), QStringLiteral("crash.dll")));
    // The copy can take over the fixture's permissions, so they are set to let the owner write.
    QFile::setPermissions(QStringLiteral("crash.dll"), QFile::ReadOwner | QFile::WriteOwner);
    auto qos = started();
    QVERIFY(!QFile::exists(QStringLiteral("crash.dll")));
    QVERIFY(qos->reporter()->pendingRecords().isEmpty());
}

// Covers what the manager answers before any launch text is known, then what it makes of one that
// lacks its second part.
void TestSitinQos::beforeInit()
{
    LuQosManager qos(config(), false);
    // The two fixed values are there from the start. The other names stay in the text with nothing
    // after them.
    QCOMPARE(qos.getH5NeedBasicData(),
             QStringLiteral("&appType=lumo&appDeviceType=PC&deviceInfo=&deviceIdentity=&osVersion=&appVersion=&operatorType=&netType="));
    // A fixed id is given out until one is made.
    QCOMPARE(qos.getJoinMicActionId(), QStringLiteral("123456"));
    QString first;
    QString second;
    // Two ids made within one second must be equal. If the second changes between the calls, the
    // pair is made again, up to three times.
    for (int tries = 0; tries < 3; ++tries) {
        const int before = QTime::currentTime().second();
        first = qos.makeJoinMicActionId();
        second = qos.makeJoinMicActionId();
        if (QTime::currentTime().second() == before)
            break; // both in one second
    }
    QCOMPARE(first, second);
    QCOMPARE(first.size(), 6);
    // Making an id also stores it, so the getter returns the new one and no longer the fixed one.
    QCOMPARE(qos.getJoinMicActionId(), first);
    QVERIFY(!qos.getIsChangeChannel());
    qos.setChangeChannelValue(true);
    QVERIFY(qos.getIsChangeChannel());

    // Records before initialisation carry the event's fields and the time only.
    qos.addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("a")}});
    const QJsonObject data = json(qos.reporter()->pendingRecords().first().toUtf8()).value(QLatin1String("data")).toObject();
    // The exact list shows that no common field is added, not even an empty one.
    QCOMPARE(data.keys(), (QStringList{"actionTime", "socketIp"}));

    // Fewer than two parts: empty texts and lesson "0".
    qos.initQosManager(QStringLiteral("{\"data\":{\"lessonId\":5}}"), QStringLiteral("audit"));
    const QJsonObject common = qos.getpublicBaseData();
    for (const char *key : {"appVersion", "lessonType", "userName", "userId"})
        QCOMPARE(common.value(QLatin1String(key)).toString(), QString());
    // The lesson part alone would hold id 5, but without the separator it is not used either.
    QCOMPARE(common.value(QLatin1String("lessonId")).toString(), QStringLiteral("0"));
    // The common fields are all present even when the launch text gives nothing for them.
    QCOMPARE(common.size(), 14);
    // The device part does not depend on the launch text, so initialising fills it in here too.
    QVERIFY(qos.getH5NeedBasicData().contains(QStringLiteral("&deviceInfo=") + DeviceDescriptors::deviceInfo() + QStringLiteral("&")));
}

// The template is a finished crash record with three single bytes as places to fill: 1 for the
// action time, 2 for the crash time and 3 for the message.
void TestSitinQos::crashRecordTemplate()
{
    auto qos = started();
    const QByteArray text = qos->crashRecordTemplate();
    // Filled as the crash handler fills it, the template is the event's record.
    QByteArray filled = text;
    // The two times differ by 5 ms, so a template with the places swapped would fail below.
    filled.replace('\x01', QByteArray::number(kNow + 5));
    filled.replace('\x02', QByteArray::number(kNow));
    // The message goes in between quotes already in the template, so it has to be escaped
    // beforehand: f\"g in the text reads back as f"g.
    filled.replace('\x03', "lib FileName N/A MethodName f\\\"g LineNumber N/A");
    const QJsonObject record = json(filled);
    QCOMPARE(record.value(QLatin1String("msgType")).toString(), QStringLiteral("crash"));
    const QJsonObject data = record.value(QLatin1String("data")).toObject();
    QCOMPARE(data.value(QLatin1String("crashType")).toString(), QStringLiteral("1"));
    QCOMPARE(data.value(QLatin1String("crashTime")).toDouble(), double(kNow));
    QCOMPARE(data.value(QLatin1String("actionTime")).toDouble(), double(kNow + 5));
    QCOMPARE(data.value(QLatin1String("crashMsg")).toString(), QStringLiteral("lib FileName N/A MethodName f\"g LineNumber N/A"));
    // The launch values are part of the template itself, so nothing has to be looked up when it is
    // filled.
    QCOMPARE(data.value(QLatin1String("appVersion")).toString(), QStringLiteral("2.4.001"));
    QCOMPARE(data.value(QLatin1String("lessonId")).toString(), QStringLiteral("1234"));
}

// A collection endpoint whose certificate no system authority signed: the
// push fails the handshake, unless Reporting/caCertificates names its
// authority. (Two endpoints: the network layer keeps a connection's TLS
// settings per host and port.)
void TestSitinQos::installationAuthority()
{
    // Queues one record for the given endpoint. The manager is returned because its cycle must
    // live on while the caller waits.
    const auto push = [this](TlsHttpStub &endpoint) {
        QosRecordReporter::Config c = config(10);
        c.formalHost = endpoint.hostAndPort();
        auto qos = std::make_unique<LuQosManager>(c, false);
        qos->initQosManager(launchText(), QStringLiteral("audit"));
        qos->addBePushedMsg(QStringLiteral("socketDisconnect"), {});
        return qos;
    };
    // trustInThisProcess() is left out on purpose, so this certificate is unknown to the client.
    TlsHttpStub refused;
    QVERIFY(refused.start());
    refused.http().setJson(QStringLiteral("/client"), R"({"result":"success"})");
    {
        // A Qt message handler is a plain function and its lambda cannot capture, so the counter
        // is static. It is reset because a static keeps its value between calls.
        static int failures;
        failures = 0;
        const QtMessageHandler previousHandler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) {
                failures += text.contains(QLatin1String("SslHandshakeFailedError")) ? 1 : 0;
            });
        auto qos = push(refused);
        const bool failed = QTest::qWaitFor([] { return failures >= 2; }, 5000);
        // Put back before the check, because a failing QVERIFY returns at once and would leave the
        // handler installed.
        qInstallMessageHandler(previousHandler);
        QVERIFY(failed);
        // No handshake completed and no request seen: the record's content never reached the
        // endpoint.
        QCOMPARE(refused.handshakes(), 0);
        QCOMPARE(refused.http().count(QStringLiteral("/client")), 0);
    }

    TlsHttpStub trusted;
    QVERIFY(trusted.start());
    trusted.http().setJson(QStringLiteral("/client"), R"({"result":"success"})");
    QFile pem(m_dir->filePath(QStringLiteral("authority.pem")));
    QVERIFY(pem.open(QIODevice::WriteOnly));
    // The stub's own certificate serves as the authority that the settings file will name.
    pem.write(trusted.certificate().toPem());
    // Closed here so that the whole text is on disk before the manager looks for it.
    pem.close();
    QFile ini(m_dir->filePath(QStringLiteral("lumo.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Reporting]\ncaCertificates=%1\n").arg(pem.fileName()).toUtf8());
    ini.close();
    const QString previous = LumoSettings::filePath();
    // Set before push() builds its manager, so the authority is in place for the first connection.
    LumoSettings::setFilePath(ini.fileName());
    {
        auto qos = push(trusted);
        const bool delivered = trusted.http().waitForRequests(QStringLiteral("/client"), 1);
        // The path is restored before the result is checked, so a failure cannot leave later code
        // reading this file.
        LumoSettings::setFilePath(previous);
        QVERIFY(delivered);
    }
}

QTEST_GUILESS_MAIN(TestSitinQos)
#include "tst_sitinqos.moc"
