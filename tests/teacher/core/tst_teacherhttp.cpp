// The teacher's run environment, the server-list refresh against the
// platform stub, and the identities its reports start with.
#include "HttpStub.h"
#include "classroom/core/LuHttpClient.h"
#include "pc-common/qos/LuQosManager.h"
#include "PingbackManager.h"
#include "ProgramProfile.h"
#include "ProtocDecoder.h"
#include "RequestValues.h"
#include "classroom/core/ResetIpSettingFile.h"
#include "SettingFile.h"
#include "teacher/core/StudentData.h"
#include "TeacherProfile.h"
#include "TeacherReporting.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Written out here while the refresh gets its path from kTeacherListPath, so a change to that
// constant makes the request counts below fail.
const QString kListPath = QStringLiteral("/marketing/app/api/t/agora/ip/list");

// LUMO_FIXTURES_DIR is a string literal set by the build, which is why it can be joined to the
// next literal without an operator.
QString environmentFixture(const QString &name)
{
    return QStringLiteral(LUMO_FIXTURES_DIR "/teacher/environment/") + name;
}

// Builds a launch text with the given number of "###" marks, each followed by the connection part
// that carries the token. With 1 it is {"data":{}}###{"token":"tok-1","id":"10001"}; with 0 only
// the first part is left and the token is nowhere in it.
QString launchText(const QString &token, int separators)
{
    const QString connection = QStringLiteral("{\"token\":\"%1\",\"id\":\"10001\"}").arg(token);
    QString text = QStringLiteral("{\"data\":{}}");
    for (int i = 0; i < separators; ++i)
        text += QStringLiteral("###") + connection;
    return text;
}
}

// The tests share one stub and several process-wide objects: the HTTP client, the mini address and
// the temporary parameters. Each test therefore sets the values it depends on itself and does not
// rely on what an earlier one left.
class TestTeacherHttp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void environment_data();
    void environment();
    void cachedAfterFileIsGone();
    void serverList_data();
    void serverList();
    void serverListToken_data();
    void serverListToken();
    void reportingIdentities();

private:
    HttpStub m_stub;
    QTemporaryDir m_dir;
};

void TestTeacherHttp::initTestCase()
{
    // Set once, before any test, and kept for the whole run.
    ProgramProfile::setCurrent(TeacherProfile::make());
    QVERIFY(m_stub.start());
    m_stub.setDefaultReplies(true);
}

// Each row names a settings file, the selector for getRunUrl() and the addresses expected from the
// two. The expected name is the part of the host before the dash, as "test" in test-api, and "api"
// where there is no dash.
void TestTeacherHttp::environment_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("signUp");
    QTest::addColumn<QString>("sqReport");
    QTest::addColumn<QString>("miniUrl");

    QTest::newRow("public test") << "public-test.ini" << 1 << "test-api.lumo.test/v2.4" << "test"
                                 << "http://test-www.lumo.test/signup" << "http://test-report.lumo.test/sq"
                                 << "http://test-mini.lumo.test/v1.0.0";
    // Same file as the row above; selector 0 changes the base to the study host, without a version
    // path, and leaves the other values alone.
    QTest::newRow("public test, study host") << "public-test.ini" << 0 << "test-study.lumo.test" << "test"
                                             << "http://test-www.lumo.test/signup"
                                             << "http://test-report.lumo.test/sq" << "http://test-mini.lumo.test/v1.0.0";
    // The report pages follow the public-test flag, as in the home application's reader.
    QTest::newRow("formal, no dash") << "formal.ini" << 1 << "api.lumo.test/v2.4" << "api"
                                     << "http://www.lumo.test/signup" << "http://report.lumo.test/sq"
                                     << "http://mini.lumo.test/v1.0.0";
    QTest::newRow("dev stage") << "dev.ini" << 1 << "dev-api.lumo.test/v2.4" << "dev"
                               << "http://dev-www.lumo.test/signup" << "http://dev-" << "http://dev-mini.lumo.test/v1.0.0";
    QTest::newRow("type 2: built-in base") << "type2.ini" << 1 << "127.0.0.1/v2.4" << "api" << "http://"
                                           << "http://" << "";
    QTest::newRow("no formal key: built-in base") << "no-formal.ini" << 1 << "127.0.0.1/v2.4" << "api" << "http://"
                                                  << "http://" << "";
}

void TestTeacherHttp::environment()
{
    QFETCH(QString, file);
    QFETCH(int, selector);
    // The client is a single shared object that keeps its answers, so naming a file must also make
    // it forget those of the row before: getRunUrl(1) has to give another base for another file.
    LuHttpClient::setEnvironmentFile(environmentFixture(file));
    LuHttpClient *client = LuHttpClient::getInstance();
    QTEST(client->getRunUrl(selector), "base");
    QTEST(client->environmentName(), "name");
    QTEST(LuHttpClient::pageUrl(QStringLiteral("stu_SignUp")), "signUp");
    QTEST(LuHttpClient::pageUrl(QStringLiteral("stu_SqReport")), "sqReport");
    QTEST(RequestValues::miniUrl(), "miniUrl");
    // Both flags are expected to be false for the formal, type 2 and no-formal files.
    QCOMPARE(LuHttpClient::isStageEnvironment(), file == QLatin1String("dev.ini"));
    QCOMPARE(LuHttpClient::isPublicTest(), file == QLatin1String("public-test.ini"));
}

void TestTeacherHttp::cachedAfterFileIsGone()
{
    const QString path = m_dir.filePath(QStringLiteral("Dodud.dll"));
    // Works on a copy, because the test deletes the file and the fixture has to stay.
    QVERIFY(QFile::copy(environmentFixture(QStringLiteral("no-formal.ini")), path));
    LuHttpClient::setEnvironmentFile(path);
    LuHttpClient *client = LuHttpClient::getInstance();
    // This first call has to come before the file is removed: it reads the file and fills the
    // cache. The built-in base is cached just like one taken from a file.
    QCOMPARE(client->getRunUrl(1), QStringLiteral("127.0.0.1/v2.4"));
    QVERIFY(QFile::remove(path));
    // Answered from the cache: the missing file would end the process.
    QCOMPARE(client->getRunUrl(1), QStringLiteral("127.0.0.1/v2.4"));
    QCOMPARE(client->getRunUrl(1), QStringLiteral("127.0.0.1/v2.4"));
}

void TestTeacherHttp::serverList_data()
{
    QTest::addColumn<QString>("reply");   // file under teacher/iplist, or "silence"
    QTest::addColumn<bool>("settingsFile");
    QTest::addColumn<QJsonArray>("list");
    // Stands for the list held before the refresh. Rows that expect it show that an unreadable or
    // missing answer keeps the old list, while a readable answer without addresses replaces it
    // with an empty one.
    const QJsonArray before{QStringLiteral("before")};
    QTest::newRow("list") << "list.json" << true << QJsonArray{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")};
    QTest::newRow("list, no settings file") << "list.json" << false
                                            << QJsonArray{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")};
    QTest::newRow("empty list") << "empty.json" << true << QJsonArray();
    QTest::newRow("no ipList") << "no-iplist.json" << true << QJsonArray();
    QTest::newRow("not JSON: unchanged") << "not-json.txt" << true << before;
    QTest::newRow("silence: unchanged") << "silence" << true << before;
}

void TestTeacherHttp::serverList()
{
    QFETCH(QString, reply);
    QFETCH(bool, settingsFile);
    // The stub lives for the whole run, and the count of 1 below must cover this row only.
    m_stub.clearRequests();
    if (reply == QLatin1String("silence"))
        m_stub.setNeverAnswer(kListPath);
    else
        QVERIFY(m_stub.setReplyFile(kListPath, QStringLiteral(LUMO_FIXTURES_DIR "/teacher/iplist/") + reply));
    // miniUrl() returns a reference, so this assignment points the refresh at the stub and
    // overrides what the environment rows left there.
    RequestValues::miniUrl() = m_stub.baseUrl();
    // The list is process-wide; it is filled anew so that a row expecting "before" does not see
    // the result of the row before it.
    TemporaryParameter::gestance()->m_longLinkIpList = QJsonArray{QStringLiteral("before")};

    const QString settings = SettingFile::defaultFilePath();
    // Needed in both cases: QFile::copy() refuses to overwrite an existing file, and the row
    // without a settings file must really start without one.
    QFile::remove(settings);
    if (settingsFile) {
        // A fresh home has no Documents folder yet.
        QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
        QVERIFY(QFile::copy(QStringLiteral(LUMO_FIXTURES_DIR "/teacher/stuconfig.ini"), settings));
    }

    ResetIpSettingFile refresh(QLatin1String(ResetIpSettingFile::kTeacherListPath), QStringLiteral("优选ip列表"));
    // The normal wait is checked before it is shortened for the test.
    QCOMPARE(refresh.waitMs(), 5000);
    refresh.setWaitMs(400);
    QElapsedTimer clock;
    clock.start();
    refresh.resetIpList(launchText(QStringLiteral("tok-1"), 1));
    // In the "silence" row the call should return after about 400 ms. The limit of 3000 ms leaves
    // room for a slow machine but would still catch a wait of the normal 5000 ms.
    QVERIFY(clock.elapsed() < 3000);

    // The refresh removes the settings file whatever the answer was, even when none came, and it
    // does not create one where there was none.
    QVERIFY(!QFile::exists(settings));
    QCOMPARE(m_stub.count(kListPath), 1);
    QTEST(TemporaryParameter::gestance()->m_longLinkIpList, "list");
    // Keeps this row's answer, or its silence, from being used by whatever asks for the list next.
    m_stub.clearReply(kListPath);
}

// The token is taken only from a launch text with exactly one "###". With none or two of them the
// header is expected to be empty, although the text with two contains the token twice.
void TestTeacherHttp::serverListToken_data()
{
    QTest::addColumn<int>("separators");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("one ###") << 1 << QByteArray("tok-9");
    QTest::newRow("no ###") << 0 << QByteArray();
    QTest::newRow("two ###") << 2 << QByteArray();
}

void TestTeacherHttp::serverListToken()
{
    QFETCH(int, separators);
    m_stub.clearRequests();
    QVERIFY(m_stub.setReplyFile(kListPath, QStringLiteral(LUMO_FIXTURES_DIR "/teacher/iplist/list.json")));
    RequestValues::miniUrl() = m_stub.baseUrl();
    ResetIpSettingFile refresh(QLatin1String(ResetIpSettingFile::kTeacherListPath), QStringLiteral("优选ip列表"));
    refresh.resetIpList(launchText(QStringLiteral("tok-9"), separators));
    // The request is sent in every row; a launch text without a usable token does not stop it.
    QCOMPARE(m_stub.count(kListPath), 1);
    QTEST(m_stub.lastRequest(kListPath).header("X-AUTH-TOKEN"), "header");
    QCOMPARE(m_stub.lastRequest(kListPath).method, QByteArray("GET"));
}

void TestTeacherHttp::reportingIdentities()
{
    QFile launch(QStringLiteral(LUMO_FIXTURES_DIR "/teacher/launch/valid.ini"));
    QVERIFY(launch.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(launch.readAll());
    SettingFile settings(m_dir.filePath(QStringLiteral("report/stuconfig.ini")));
    StudentData record(&settings);
    // Fills the record from the launch text. startUsage() reads the identity from this record,
    // while startQuality() is given the raw text itself.
    record.setDocumentParsing(text);

    LuQosManager::Config config;
    // No such file is created here, so the addresses have to come from the configuration: the
    // stub's port for the quality reports and a local address for the usage reports.
    config.environmentFile = m_dir.filePath(QStringLiteral("missing/Dodud.dll"));
    config.bufferFile = m_dir.filePath(QStringLiteral("crash.dll"));
    config.apiAddress = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_stub.port());
    config.timeRequestTimeoutMs = 2000;
    lumopingback::PingbackManager::Config usageConfig;
    usageConfig.environmentFile = config.environmentFile;
    usageConfig.formalHost = usageConfig.testHost = QStringLiteral("127.0.0.1:9");
    lumopingback::PingbackManager usage(usageConfig);
    // The quality manager gets a pointer to usage, which must outlive it. Declaring usage first
    // ensures that, since locals are destroyed in reverse order.
    config.sender = &usage;
    LuQosManager qos(config);

    TeacherReporting::startQuality(text, &qos);
    QCOMPARE(qos.userType(), QStringLiteral("tea"));
    QCOMPARE(qos.lessonId(), QStringLiteral("900000000000007001"));

    TeacherReporting::startUsage(record, &usage);
    // Decodes the built record with the protoc tool and the proto file, so the check reads the
    // real binary form and not the values passed in.
    ProtocDecoder decoder(QStringLiteral(LUMO_PROTOC), QStringLiteral(LUMO_PINGBACK_PROTO), QStringLiteral("LogEntry"));
    // buildRecord() comes after startUsage(), which puts the identity into the base information of
    // the records.
    const QStringList fields =
        ProtocDecoder::flatten(decoder.decode(usage.buildRecord(QStringLiteral("appLanuch"), 1, {})));
    // Each entry must equal a whole line of the flattened record. Texts appear in quotes and enum
    // values without them, so the user type is TEA here while the quality manager holds the text
    // "tea".
    for (const QString &line : {QStringLiteral("baseInfo.company: LUMO"), QStringLiteral("baseInfo.business: \"rurUreze_2\""),
                                QStringLiteral("baseInfo.appVersion: \"3.1.007\""),
                                QStringLiteral("baseInfo.userId: \"10001\""), QStringLiteral("baseInfo.userType: TEA")})
        QVERIFY2(fields.contains(line), qPrintable(line + QStringLiteral(" not in\n") + fields.join('\n')));
}

QTEST_GUILESS_MAIN(TestTeacherHttp)
#include "tst_teacherhttp.moc"
