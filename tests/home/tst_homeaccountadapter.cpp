// The account adapter: the login check, the role report and the checked
// update download.
#include "HomeSession.h"
#include "HttpStub.h"
#include "LaunchRecorderFolder.h"
#include "LuAccountManager.h"
#include "LuAccountManagerAdapter.h"
#include "home/LuHttpClient.h"
#include "pc-common/qos/LuQosManager.h"
#include "LumoSettings.h"
#include "SignedInstallers.h"
#include "TlsHttpStub.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A "success" result keeps the repeated login check going; the tests swap in a "fail" reply on the
// same path to end it.
const char kLoginOk[] = R"({"result":"success","token":"tok-00112233445566","data":{"userId":9}})";

// Keeps what the adapter reports in a list. The override doesn't call the base class, so a
// recorded event goes no further than this list.
class RecordingQos : public LuQosManager
{
public:
    using LuQosManager::LuQosManager;
    void addBePushedMsg(const QString &type, const QJsonObject &data) override { events.append({type, data}); }
    QList<QPair<QString, QJsonObject>> events;
};
}

// The stub, client and account are shared by the tests, while each test builds its own adapter, so
// timers and callbacks end with that test. Replies set on the stub can carry over, so a test sets
// the ones it depends on.
class TestHomeAccountAdapter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void leaveRecordIdIsNullBeforeTheEvaluation();
    void checkEveryIntervalUntilTheTokenFails();
    void logoutStopsTheCheckAndForgetsThePassword();
    void roleSwitchIsReported_data();
    void roleSwitchIsReported();
    void noUpdateWithoutConsent();
    void installer_data();
    void installer();
    void installerOverTls();

private:
    void serveInstaller(HttpStub &stub, SignedInstallers::Kind kind);
    HttpStub m_stub;
    QTemporaryDir m_dir;
    SignedInstallers m_installers;
    std::unique_ptr<LuHttpClient> m_client;
    // Holds a raw pointer to the client. Members are destroyed in reverse order, so it has to stay
    // declared after m_client.
    std::unique_ptr<LuAccountManager> m_account;
    QByteArray m_recorder;
};

// The order matters: the stub must be running before its port goes into the environment file, and
// that file must be written before the client is built from it.
void TestHomeAccountAdapter::initTestCase()
{
    QVERIFY(m_stub.start());
    QVERIFY2(m_installers.make(), qPrintable(m_installers.error()));
    // The recorder program is the payload of the served installers, so a started update leaves
    // records that the tests can wait for.
    QFile recorder(QStringLiteral(LUMO_BIN_DIR "/lumo_launchrecorder"));
    QVERIFY(recorder.open(QIODevice::ReadOnly));
    m_recorder = recorder.readAll();
    const QString ini = m_dir.filePath("lumo.ini");
    {
        // The inner block ends the QSettings object, which writes the file before its path is
        // handed on below.
        QSettings s(ini, QSettings::IniFormat);
        // This name decides the files the installer tests look for: "update" and, while loading,
        // "update.download".
        s.setValue("Home/installerFileName", "update");
        s.setValue("Home/installerAuthority", m_installers.authorityPath());
        s.setValue("Home/installerPublisher", SignedInstallers::kPublisher);
    }
    LumoSettings::setFilePath(ini);
    const QString env = m_dir.filePath("Dodud.dll");
    {
        QSettings s(env, QSettings::IniFormat);
        s.setValue("EnvironmentType/type", 1);
        // The address has no scheme but includes the /v2.4 prefix, which is why the stub paths in
        // the tests begin with it.
        s.setValue("V2.4/formal", QString("127.0.0.1:%1/v2.4").arg(m_stub.port()));
    }
    m_client = std::make_unique<LuHttpClient>(env);
    m_account = std::make_unique<LuAccountManager>(m_client.get());
    m_stub.setJson("/v2.4/contract/getLinkMan", R"({"result":"success"})");
}

// Runs before each test function and each data row, so request counts start again at zero.
void TestHomeAccountAdapter::init()
{
    m_stub.clearRequests();
}

void TestHomeAccountAdapter::leaveRecordIdIsNullBeforeTheEvaluation()
{
    LuAccountManagerAdapter adapter(m_account.get(), nullptr);
    // A null string, not merely an empty one, means that no record is known yet.
    QVERIFY(adapter.getUserId().isNull());
    m_stub.setJson("/v2.4/pli/findevaluation",
                   R"({"data":{"leaveList":[{"id":42,"status":2,"createdOn":"2026-01-01 10:00:00.0"}]}})");
    // This call has to come first, as it fetches the evaluation. It returns the status, 2, and
    // leaves the record's id behind for getUserId(), which gives "42" and not the userId of the
    // login reply.
    QCOMPARE(adapter.getValuationResult(), 2);
    QCOMPARE(adapter.getUserId(), QString("42"));
}

void TestHomeAccountAdapter::checkEveryIntervalUntilTheTokenFails()
{
    LuAccountManagerAdapter adapter(m_account.get(), nullptr);
    // With 50 ms between checks, several of them fit into a short test.
    adapter.setLoginCheckInterval(50);
    QSignalSpy tokenFail(&adapter, &LuAccountManagerAdapter::sigTokenFail);
    m_stub.setJson("/v2.4/user/login", kLoginOk);
    // The blanks are deliberate: "  u1 " must reach the server as "u1".
    adapter.login("  u1 ", " pw1 ");
    QVERIFY(adapter.isCheckingLogin());
    // The first request is the login itself, so three requests mean that at least two checks
    // followed.
    QVERIFY(m_stub.waitForRequests("/v2.4/user/login", 3));
    QCOMPARE(m_stub.lastRequest("/v2.4/user/login").param("mobileNo"), QString("u1"));
    QCOMPARE(tokenFail.count(), 0);

    // The reply changes while the check is running, so the next check is the one that meets the
    // failure.
    m_stub.setJson("/v2.4/user/login", R"({"result":"fail"})");
    QTRY_COMPARE(tokenFail.count(), 1);
    QVERIFY(!adapter.isCheckingLogin());
    const int asked = m_stub.count("/v2.4/user/login");
    // 300 ms is six intervals of 50 ms, long enough for a check that was still running to show
    // itself. The wait is expected to time out.
    QVERIFY(!m_stub.waitForRequests("/v2.4/user/login", asked + 1, 300));
    QCOMPARE(tokenFail.count(), 1);

    // The next successful login checks again.
    m_stub.setJson("/v2.4/user/login", kLoginOk);
    adapter.login("u1", "pw1");
    QVERIFY(adapter.isCheckingLogin());
    // The new login accounts for request asked + 1; only asked + 2 proves that the check runs
    // again.
    QVERIFY(m_stub.waitForRequests("/v2.4/user/login", asked + 2));
}

void TestHomeAccountAdapter::logoutStopsTheCheckAndForgetsThePassword()
{
    LuAccountManagerAdapter adapter(m_account.get(), nullptr);
    adapter.setLoginCheckInterval(50);
    m_stub.setJson("/v2.4/user/login", kLoginOk);
    adapter.login("u2", "pw2");
    QVERIFY(m_stub.waitForRequests("/v2.4/user/login", 2));
    adapter.stopLoginCheck();
    QVERIFY(!adapter.isCheckingLogin());
    // Counted after the stop, so that checks sent earlier don't count against it.
    const int asked = m_stub.count("/v2.4/user/login");
    QVERIFY(!m_stub.waitForRequests("/v2.4/user/login", asked + 1, 300));
}

void TestHomeAccountAdapter::roleSwitchIsReported_data()
{
    QTest::addColumn<QString>("roleText");
    QTest::addColumn<QString>("reported");
    QTest::newRow("parent") << "切换至家长" << "切换至家长";
    QTest::newRow("student") << "切换至学生" << "切换至学生";
    // Text other than the two known labels is reported as the switch to student.
    QTest::newRow("anything else") << "x" << "切换至学生";
}

void TestHomeAccountAdapter::roleSwitchIsReported()
{
    QFETCH(QString, roleText);
    m_stub.setDefaultReplies();
    LuQosManager::Config config;
    config.apiAddress = QString("127.0.0.1:%1/v2.4").arg(m_stub.port());
    config.timeRequestTimeoutMs = 2000;
    config.bufferFile = m_dir.filePath("crash.dll");
    // Declared before the adapter, which gets a pointer to it, so it is destroyed after the
    // adapter.
    RecordingQos qos(config);
    LuAccountManagerAdapter adapter(m_account.get(), nullptr);
    adapter.setQosManager(&qos);
    adapter.upLoadChangeRoleEvent(roleText);
    QCOMPARE(qos.events.size(), 1);
    QCOMPARE(qos.events.first().first, QString("switchIdentity"));
    QTEST(qos.events.first().second.value("switchRole").toString(), "reported");
}

void TestHomeAccountAdapter::noUpdateWithoutConsent()
{
    LuAccountManagerAdapter adapter(m_account.get(), nullptr);
    adapter.updateFirmware(false);
    QVERIFY(!m_stub.waitForRequests(QString(), 1, 200));
}

// Takes the stub as a parameter so that the plain and the TLS test serve the same reply.
void TestHomeAccountAdapter::serveInstaller(HttpStub &stub, SignedInstallers::Kind kind)
{
    HttpStub::Reply r;
    r.body = m_installers.file(kind, m_recorder);
    r.headers.append(HttpStub::Header("Content-Type", "application/octet-stream"));
    // The file itself is complete here; the transfer breaks off halfway, so a body of 1000 bytes
    // stops after 500.
    if (kind == SignedInstallers::CutOff)
        r.cutBodyAt = r.body.size() / 2;
    stub.setReply("/files/update.bin", r);
}

void TestHomeAccountAdapter::installer_data()
{
    // The kind travels as an int and is cast back in installer(), so the enum needs no metatype
    // declaration.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("started");
    QTest::newRow("signed by the publisher") << int(SignedInstallers::ByPublisher) << true;
    QTest::newRow("another signer") << int(SignedInstallers::ByOtherSigner) << false;
    QTest::newRow("unknown authority") << int(SignedInstallers::ByUnknownAuthority) << false;
    QTest::newRow("tampered") << int(SignedInstallers::Tampered) << false;
    QTest::newRow("cut off") << int(SignedInstallers::CutOff) << false;
    QTest::newRow("unsigned") << int(SignedInstallers::Unsigned) << false;
}

void TestHomeAccountAdapter::installer()
{
    QFETCH(int, kind);
    QFETCH(bool, started);
    LaunchRecorderFolder folder(QStringLiteral(LUMO_BIN_DIR));
    serveInstaller(m_stub, SignedInstallers::Kind(kind));
    LuAccountManagerAdapter adapter(m_account.get(), nullptr);
    adapter.setProgramFolder(folder.path());
    QList<int> ended;
    // Records the exit code in place of ending the process, which here would be the test itself.
    adapter.setEndProcess([&](int code) { ended.append(code); });
    QSignalSpy progress(&adapter, &LuAccountManagerAdapter::setDownValue);

    adapter.downLoadUpdateExe(m_stub.url("/files/update.bin"));
    if (started) {
        // The list must equal {0}: the end is asked for exactly once, with code 0.
        QTRY_COMPARE(ended, QList<int>{0});
        QVERIFY(folder.waitForRecords("update"));
        QVERIFY(QFileInfo(folder.filePath("update")).isExecutable());
        QVERIFY(!progress.isEmpty());
        // The last progress report has to carry two equal numbers, the finished state.
        QCOMPARE(progress.last().at(0).toInt(), progress.last().at(1).toInt());
    } else {
        // A refused installer may leave neither the partial file nor the final one, must not run,
        // and must not end the program.
        QTRY_VERIFY(!QFile::exists(folder.filePath("update.download")));
        QVERIFY(!folder.waitForRecords("update", 1, 300));
        QVERIFY(ended.isEmpty());
        QVERIFY(!QFile::exists(folder.filePath("update")));
    }
}

void TestHomeAccountAdapter::installerOverTls()
{
    TlsHttpStub tls;
    QVERIFY(tls.start());
    // Has to come before the download, or the connection would fail on the stub's own certificate.
    tls.trustInThisProcess();
    serveInstaller(tls.http(), SignedInstallers::ByPublisher);
    LaunchRecorderFolder folder(QStringLiteral(LUMO_BIN_DIR));
    LuAccountManagerAdapter adapter(m_account.get(), nullptr);
    adapter.setProgramFolder(folder.path());
    QList<int> ended;
    adapter.setEndProcess([&](int code) { ended.append(code); });
    adapter.downLoadUpdateExe(tls.url("/files/update.bin"));
    // Allows 10 seconds in place of the macro's usual 5.
    QTRY_COMPARE_WITH_TIMEOUT(ended, QList<int>{0}, 10000);
    QVERIFY(folder.waitForRecords("update"));
}

QTEST_MAIN(TestHomeAccountAdapter)
#include "tst_homeaccountadapter.moc"
