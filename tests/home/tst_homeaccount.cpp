// The account service against the platform stub and the location stub.
#include "BiosInfo.h"
#include "HomeSession.h"
#include "HttpStub.h"
#include "LuAccountManager.h"
#include "home/LuHttpClient.h"
#include "LuHttpClientUtils.h"
#include "LumoSettings.h"
#include "UserSecret.h"
#include "WholeFile.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Runs the account service against two local HTTP stubs, one for the platform and one for the
// location service, and checks the requests sent, the signals raised, the files written and the
// process-wide HomeSession. All cases share one client and one account object, built in
// initTestCase() over a temporary folder. Before each case or data row init() clears the recorded
// requests and log messages, but stub replies and session values stay, and some expectations build
// on what an earlier row left. The log text collected here lets cases check what is logged and
// what must not be.
QStringList g_messages;
QtMessageHandler g_previous = nullptr;
// Each message is passed on to the handler installed before, so it still reaches the test output
// and QTest::ignoreMessage() can still match it.
void recordingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages.append(message);
    if (g_previous)
        g_previous(type, context, message);
}

QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Keeps the nine permission bits and drops the file type: a regular file of mode 0100600 gives
// 0600. A failed stat gives -1, which no real mode equals.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The login family signs in lower-case hexadecimal, as the stub checks it.
bool lowerCaseSigned(const HttpStub::Request &r)
{
    // The stub tells whether the signature is right; the pattern adds that it is 32 hexadecimal
    // digits, the length of an MD5, with no capitals.
    return r.signValid && QRegularExpression("^[0-9a-f]{32}$").match(r.sign).hasMatch();
}

// The token stands at the top level and the person under "data". The user id is a number here,
// though the session keeps it as text.
const char kLoginOk[] = R"({"result":"SUCCESS","message":"ok","token":"tok-5566778899aa",)"
                        R"("data":{"userId":1234567,"userName":"王小明","nickName":"Ming","headPicture":"http://h/p.png",)"
                        R"("password":"d1g3st0fp4ssw0rd","mobileNo":"13800000000"}})";
}

class TestHomeAccount : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void loginSendsItsPartsAndFillsTheSession();
    void loginIds_data();
    void loginIds();
    void loginFailures_data();
    void loginFailures();
    void loginCheck_data();
    void loginCheck();
    void version_data();
    void version();
    void leaveCount_data();
    void leaveCount();
    void insertLeave_data();
    void insertLeave();
    void evaluation_data();
    void evaluation();
    void passwordChange();
    void location_data();
    void location();
    void silentLocationEndsAtItsBound();
    void rememberedLogins();
    void olderClearLineReadsAndIsProtectedOnSave();
    void damagedLoginFiles_data();
    void damagedLoginFiles();
    void lostKeyReadsTheProtectedLineEmpty();

private:
    HttpStub m_stub;
    HttpStub m_location;
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the account object goes before the client whose
    // bare pointer it was given.
    std::unique_ptr<LuHttpClient> m_client;
    std::unique_ptr<LuAccountManager> m_account;
};

void TestHomeAccount::initTestCase()
{
    QVERIFY(m_stub.start());
    QVERIFY(m_location.start());
    const QString ini = m_dir.filePath("lumo.ini");
    {
        // The block ends the QSettings object, and with it the file is written, before its path is
        // handed on.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("Home/locationServiceUrl", m_location.baseUrl());
        s.setValue("Home/locationKey", "0123456789abcdef0123456789abcdef");
        s.setValue("Home/locationSecret", "fedcba9876543210fedcba9876543210");
    }
    LumoSettings::setFilePath(ini);
    const QString env = m_dir.filePath("Dodud.dll");
    {
        QSettings s(env, QSettings::IniFormat);
        s.setValue("EnvironmentType/type", 1);
        // The stub's port is known only once it has started, so the address is put together here.
        s.setValue("V2.4/formal", QString("127.0.0.1:%1/v2.4").arg(m_stub.port()));
    }
    m_client = std::make_unique<LuHttpClient>(env);
    // Short limits keep the cases with a silent stub quick; silentLocationEndsAtItsBound() counts
    // on the 400.
    m_client->setTimeouts(400, 600);
    m_account = std::make_unique<LuAccountManager>(m_client.get());
    // The login file and, below, the key file lie in the temporary folder, so cases can damage or
    // remove them without touching a real user's.
    m_account->setLoginFilePath(m_dir.filePath("Reza.dll"));
    UserSecret::setKeyFilePath(m_dir.filePath("cfg/lumo/user.key"));
    // A successful login also asks for the contact person, so this reply has to be there for every
    // case that logs in.
    m_stub.setJson("/v2.4/contract/getLinkMan", R"({"result":"success","data":{"name":"Li"}})");
    g_previous = qInstallMessageHandler(recordingHandler);
}

void TestHomeAccount::init()
{
    // Without this, lastRequest() could return a request of an earlier case and hide that none was
    // sent.
    m_stub.clearRequests();
    m_location.clearRequests();
    g_messages.clear();
}

void TestHomeAccount::cleanupTestCase()
{
    // The handler is process-wide, so the former one is put back once the cases are done.
    qInstallMessageHandler(g_previous);
}

void TestHomeAccount::loginSendsItsPartsAndFillsTheSession()
{
    m_stub.setJson("/v2.4/user/login", kLoginOk);
    QSignalSpy teacher(m_account.get(), &LuAccountManager::teacherInfoChanged);
    QSignalSpy succeeded(m_account.get(), &LuAccountManager::loginSucceed);
    QSignalSpy linkMan(m_account.get(), &LuAccountManager::linkManInfo);
    // The checks follow at once, with no wait: both requests and all signals must be over when
    // login() returns.
    m_account->login("13800000000", "secret-pw");

    const HttpStub::Request r = m_stub.lastRequest("/v2.4/user/login");
    QStringList names;
    for (const HttpStub::Part &p : r.parts)
        names.append(QString::fromUtf8(p.name));
    // The whole list is compared in order, so a part that is missing, added or moved fails the
    // case.
    QCOMPARE(names, (QStringList{"appSource", "appVersion", "deviceInfo", "mobileNo", "password", "sign", "sysInfo",
                                 "timestamp", "type", "umengAppKey"}));
    QCOMPARE(r.param("appSource"), QString("LUMO"));
    QCOMPARE(r.param("deviceInfo"), QString("1"));
    QCOMPARE(r.param("sysInfo"), QString("WIN"));
    QCOMPARE(r.param("type"), QString("stu"));
    QCOMPARE(r.param("umengAppKey"), QString("1"));
    // The password leaves as its MD5, never as typed.
    QCOMPARE(r.param("password"), md5("secret-pw"));
    QVERIFY2(lowerCaseSigned(r), qPrintable(r.sign + " != " + r.expectedSign));

    const HomeSession &s = HomeSession::instance();
    QCOMPARE(s.token, QString("tok-5566778899aa"));
    QCOMPARE(s.userId, QString("1234567"));
    QCOMPARE(s.userName, QString("王小明"));
    // Two passwords are kept apart in the session: the digest as the platform's answer gives it,
    // and below the text the user typed.
    QCOMPARE(s.passwordDigest, QString("d1p7pj1ha1wru5sj"));
    QCOMPARE(s.loginName, QString("13800000000"));
    QCOMPARE(s.typedPassword, QString("secret-pw"));
    QCOMPARE(teacher.count(), 1);
    const QJsonObject info = teacher.first().first().toJsonObject();
    // keys() returns the names sorted, so the order of insertion does not matter. The answer's
    // userName appears as realName, and the password digest is not among the keys.
    QCOMPARE(info.keys(), (QStringList{"appVersion", "headPicture", "mobileNo", "nickName", "realName", "token", "userId"}));
    QCOMPARE(info.value("realName").toString(), QString("王小明"));
    QCOMPARE(succeeded.count(), 1);
    QCOMPARE(succeeded.first().first().toString(), QString("登录成功"));
    // Then the contact person, lower-case signed, with the new token.
    QCOMPARE(linkMan.count(), 1);
    const HttpStub::Request contact = m_stub.lastRequest("/v2.4/contract/getLinkMan");
    // The token came with the login answer just before, so the session must be filled before this
    // second request is built.
    QCOMPARE(contact.param("token"), QString("tok-5566778899aa"));
    QVERIFY2(lowerCaseSigned(contact), qPrintable(contact.sign + " != " + contact.expectedSign));
    // Neither the token nor the password digest reaches a log line.
    for (const QString &m : qAsConst(g_messages)) {
        QVERIFY2(!m.contains("tok-5566778899aa"), qPrintable(m));
        QVERIFY2(!m.contains("d1p7pj1ha1wru5sj"), qPrintable(m));
    }
    // Gives the loop above its meaning: had login() logged nothing, the absence of secrets would
    // prove nothing.
    QVERIFY(!g_messages.filter("LuAccountManager::login: ").isEmpty());
}

void TestHomeAccount::loginIds_data()
{
    // The user id and phone number as the login answer gives them, and as the session keeps them.
    QTest::addColumn<QByteArray>("userId");
    QTest::addColumn<QByteArray>("mobileNo");
    QTest::addColumn<QString>("sessionId");
    QTest::addColumn<QString>("sessionPhone");
    QTest::newRow("number and text") << QByteArray("1234567") << QByteArray("\"13800000000\"") << "1234567"
                                     << "13800000000";
    // 9007199254740993 is 2^53 + 1. A double would round it to 9007199254740992, so this row fails
    // if the id passes through one.
    QTest::newRow("above 2^53") << QByteArray("9007199254740993") << QByteArray("13800000000") << "9007199254740993"
                                << "13800000000";
    // Numbers beyond the 64-bit integer range must give an empty text, not a clamped or rounded
    // id.
    QTest::newRow("1e300: none") << QByteArray("1e300") << QByteArray("-1e300") << "" << "";
    // 77.9 becomes "77" with no rounding up, and a null phone number becomes an empty text.
    QTest::newRow("a fraction is cut") << QByteArray("77.9") << QByteArray("null") << "77" << "";
}

void TestHomeAccount::loginIds()
{
    QFETCH(QByteArray, userId);
    QFETCH(QByteArray, mobileNo);
    // The row's bytes go into the JSON as they stand, so a row decides the type too: the text
    // value brings its own quotation marks, while a number or null has none.
    m_stub.setJson("/v2.4/user/login", R"({"result":"SUCCESS","message":"ok","token":"tok-1","data":{"userId":)" + userId
                                           + R"(,"mobileNo":)" + mobileNo + "}}");
    QSignalSpy succeeded(m_account.get(), &LuAccountManager::loginSucceed);
    m_account->login("13800000000", "secret-pw");
    QCOMPARE(succeeded.count(), 1);
    QTEST(HomeSession::instance().userId, "sessionId");
    QTEST(HomeSession::instance().mobileNo, "sessionPhone");
}

void TestHomeAccount::loginFailures_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("message");
    // A message from the platform reaches the user unchanged; the rows below carry none and get
    // the general network text.
    QTest::newRow("platform message") << QByteArray(R"({"result":"fail","message":"密码错误"})") << false << "密码错误";
    QTest::newRow("empty answer") << QByteArray() << false << "登录失败: 网络异常";
    QTest::newRow("not JSON") << QByteArray("<html>") << false << "登录失败: 网络异常";
    // Valid JSON, but "result" is a number and "data" a text; it must end like an unreadable
    // answer.
    QTest::newRow("wrong types") << QByteArray(R"({"result":5,"data":"x"})") << false << "登录失败: 网络异常";
    QTest::newRow("time-out") << QByteArray() << true << "登录失败: 网络异常";
}

void TestHomeAccount::loginFailures()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, silent);
    if (silent)
        m_stub.setNeverAnswer("/v2.4/user/login");
    else
        m_stub.setJson("/v2.4/user/login", answer);
    QSignalSpy failed(m_account.get(), &LuAccountManager::loginFailed);
    QSignalSpy succeeded(m_account.get(), &LuAccountManager::loginSucceed);
    m_account->login("u", "p2");
    QCOMPARE(failed.count(), 1);
    QTEST(failed.first().first().toString(), "message");
    QCOMPARE(succeeded.count(), 0);
    // The typed password is stored even when the login fails; "p2" differs from what the other
    // login cases type, so an old value cannot pass.
    QCOMPARE(HomeSession::instance().typedPassword, QString("p2"));
}

void TestHomeAccount::loginCheck_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("tokenFails");
    QTest::newRow("still valid") << QByteArray(R"({"result":"Success"})") << 0;
    // Only a stated refusal reports the token as failed. An answer without a result, or an empty
    // one, gives 0 signals, so a network fault does not count as an expired login.
    QTest::newRow("expired") << QByteArray(R"({"result":"fail","message":"token"})") << 1;
    QTest::newRow("no result") << QByteArray(R"({"message":"x"})") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestHomeAccount::loginCheck()
{
    QFETCH(QByteArray, answer);
    m_stub.setJson("/v2.4/user/login", answer);
    QSignalSpy fail(m_account.get(), &LuAccountManager::sigTokenFail);
    m_account->findLogin("u", "p");
    QTEST(int(fail.count()), "tokenFails");
    // The check uses the login address and so also its lower-case signature.
    QVERIFY(lowerCaseSigned(m_stub.lastRequest("/v2.4/user/login")));
}

void TestHomeAccount::version_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("publicTest");
    QTest::addColumn<bool>("update");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("appName");
    // 50402 is above the program's own 50401, so there is an update, and isForce 1 becomes status
    // 1.
    QTest::newRow("newer, compulsory") << QByteArray(R"({"result":"success","message":"SUCCESS","data":{"versionCode":50402,"isForce":1,"updateUrl":"http://u"}})") << 0 << true << 1 << "stu_pc";
    // isForce is 1 here too, but without a newer version the status stays 0.
    QTest::newRow("same version") << QByteArray(R"({"result":"success","message":"success","data":{"versionCode":50401,"isForce":1}})") << 0 << false << 0 << "stu_pc";
    // A newer version alone is not enough: with the message "busy" the answer is not used.
    QTest::newRow("message not SUCCESS") << QByteArray(R"({"result":"success","message":"busy","data":{"versionCode":50402,"isForce":1}})") << 0 << false << 0 << "stu_pc";
    QTest::newRow("public test build: beta channel") << QByteArray(R"({"result":"success","message":"SUCCESS","data":{"versionCode":50402,"isForce":0}})") << 1 << true << 0 << "stu_pc_beta";
    QTest::newRow("not JSON") << QByteArray("oops") << 0 << false << 0 << "stu_pc";
}

void TestHomeAccount::version()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, publicTest);
    m_stub.setJson("/v2.4/version/getLatestVersion", answer);
    HomeSession::instance().isPublicTest = publicTest == 1;
    const QJsonObject record = m_account->getLatestVersion();
    // Put back before the checks, because a failing check leaves the function at once and later
    // rows would run as the public test build.
    HomeSession::instance().isPublicTest = false;
    QTEST(record.value("update").toBool(), "update");
    QTEST(record.value("status").toInt(), "status");
    QCOMPARE(record.value("version").toString(), QString("5.04.01.131"));
    const HttpStub::Request r = m_stub.lastRequest("/v2.4/version/getLatestVersion");
    QTEST(r.param("appName"), "appName");
    QCOMPARE(r.param("versionCode"), QString("50401"));
    QCOMPARE(r.param("versionName"), QString("5.04.01.131"));
    // This request goes out unsigned.
    QVERIFY(!r.hasParam("sign"));
    QFETCH(bool, update);
    // An answer that could not be used must be logged. The row with the same version also gives no
    // update but is a proper answer, so its 50401 exempts it; "busy" and "oops" remain.
    if (!update && !answer.contains("50401"))
        QVERIFY(!g_messages.filter("LuAccountManager::getLatestVersion answer").isEmpty());
}

void TestHomeAccount::leaveCount_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("count");
    QTest::newRow("the exact bytes") << QByteArray(R"({"result":"success","data":{"count":3}})") << 3;
    // The same answer with one space after the colon counts as a failure, so the success mark is
    // matched as bytes and not as parsed JSON.
    QTest::newRow("spaced JSON is refused") << QByteArray(R"({"result": "success","data":{"count":3}})") << -1;
    QTest::newRow("fail") << QByteArray(R"({"result":"fail","data":{"count":3}})") << -1;
}

void TestHomeAccount::leaveCount()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, count);
    m_stub.setJson("/v2.4/app/leave/leaveLastCount", answer);
    const QJsonObject data = m_account->getLeaveLastCount();
    // A count of -1 in a row stands for a refused answer, which must come back as an empty object.
    QCOMPARE(data.isEmpty(), count < 0);
    if (count >= 0)
        QCOMPARE(data.value("count").toInt(), count);
    const HttpStub::Request r = m_stub.lastRequest("/v2.4/app/leave/leaveLastCount");
    QVERIFY(r.signValid);
    QCOMPARE(r.param("leaveVersion"), QString("1.0"));
}

void TestHomeAccount::insertLeave_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("accepted") << QString(R"({"result":"success","message":"新增请假成功"})").toUtf8() << 1;
    // "success" as the result is not enough: without the expected message text the leave counts as
    // not accepted.
    QTest::newRow("other text") << QByteArray(R"({"result":"success","message":"ok"})") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestHomeAccount::insertLeave()
{
    QFETCH(QByteArray, answer);
    m_stub.setJson("/v2.4/app/leave/insertLeave", answer);
    QTEST(m_account->insertLeave("777", "生病"), "result");
    const HttpStub::Request r = m_stub.lastRequest("/v2.4/app/leave/insertLeave");
    QVERIFY(r.signValid);
    QCOMPARE(r.param("lessonFid"), QString("777"));
    QCOMPARE(r.param("applyFrom"), QString("PC"));
    QCOMPARE(r.param("applyReason"), QString("生病"));
    // Compared with the session instead of a fixed id, because the value is whatever the login
    // cases before this one left there.
    QCOMPARE(r.param("studentFid"), HomeSession::instance().userId);
}

void TestHomeAccount::evaluation_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("recordId");
    // The entry with the latest createdOn wins, whatever its place: id 2 lies in the middle and
    // has neither the highest id nor the highest status, yet gives status 3 and record "2".
    QTest::newRow("newest entry") << QByteArray(R"({"data":{"leaveList":[)"
                                                R"({"id":1,"status":1,"createdOn":"2026-01-01 10:00:00.0"},)"
                                                R"({"id":2,"status":3,"createdOn":"2026-01-02 09:00:00.5"},)"
                                                R"({"id":3,"status":4,"createdOn":"2025-12-31 23:00:00.0"}]}})")
                                  << 3 << "2";
    // Equal times keep the first entry, so 11 and its status 5 stand against 12 and 6.
    QTest::newRow("a tie keeps the earlier") << QByteArray(R"({"data":{"leaveList":[)"
                                                           R"({"id":11,"status":5,"createdOn":"2026-01-01 10:00:00.0"},)"
                                                           R"({"id":12,"status":6,"createdOn":"2026-01-01 10:00:00.0"}]}})")
                                             << 5 << "11";
    // Without a list the status comes from "data", here the text "7" read as 7. The record id is
    // not touched, so the "11" of the row before is still there; these rows need their order.
    QTest::newRow("no list: data.status") << QByteArray(R"({"data":{"status":"7"}})") << 7 << "11";
    QTest::newRow("not JSON") << QByteArray("x") << 0 << "11";
}

void TestHomeAccount::evaluation()
{
    QFETCH(QByteArray, answer);
    m_stub.setJson("/v2.4/pli/findevaluation", answer);
    QTEST(m_account->getValuationResult(), "status");
    QTEST(HomeSession::instance().leaveRecordId, "recordId");
    QVERIFY(m_stub.lastRequest("/v2.4/pli/findevaluation").signValid);
}

void TestHomeAccount::passwordChange()
{
    QSignalSpy changed(m_account.get(), &LuAccountManager::updatePasswordChanged);
    m_stub.setJson("/v2.4/person/setting/changePassword", R"({"result":"fail"})");
    m_account->updatePassword("old", "new");
    // A refused change must raise no signal; the accepted one below raises exactly one.
    QCOMPARE(changed.count(), 0);
    m_stub.setJson("/v2.4/person/setting/changePassword", R"({"result":"SUCCESS"})");
    m_account->updatePassword("old", "new");
    QCOMPARE(changed.count(), 1);
    const HttpStub::Request r = m_stub.lastRequest("/v2.4/person/setting/changePassword");
    QCOMPARE(r.param("oldPassword"), md5("old"));
    QCOMPARE(r.param("newPassword"), md5("new"));
    QVERIFY(r.signValid);
    // Capitals here, unlike the login requests, so the two kinds of signature must not be merged.
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(r.sign).hasMatch());
}

void TestHomeAccount::location_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("device");
    // The location is the middle of the two corners, with four decimals: (116.0 + 117.0) / 2 =
    // 116.5000 and (39.0 + 40.0) / 2 = 39.5000. The device text is filled in only in this row,
    // where a location was found.
    QTest::newRow("rectangle") << QByteArray(R"({"status":"1","rectangle":"116.0,39.0;117.0,40.0"})") << "116.5000,39.5000"
                               << "Lumo Maker Inc.|SKU-12";
    QTest::newRow("no rectangle") << QByteArray(R"({"status":"0"})") << "0,0" << "";
    // Two parts around the semicolon, but neither is a pair of numbers, so the location stays
    // "0,0".
    QTest::newRow("broken rectangle") << QByteArray(R"({"rectangle":"116.0;39.0"})") << "0,0" << "";
    QTest::newRow("not JSON") << QByteArray("[]") << "0,0" << "";
}

void TestHomeAccount::location()
{
    QFETCH(QByteArray, answer);
    QTemporaryDir dmi;
    QFile vendor(dmi.filePath("sys_vendor"));
    QVERIFY(vendor.open(QIODevice::WriteOnly));
    // The cleaning loses "#", the comma, the braces and the line end, which leaves "Lumo Maker
    // Inc."; the SKU below loses its quotation marks and becomes "SKU-12". The two are joined with
    // "|".
    vendor.write("Lumo #Maker, Inc.{}\n");
    vendor.close();
    QFile sku(dmi.filePath("product_sku"));
    QVERIFY(sku.open(QIODevice::WriteOnly));
    sku.write("SKU-\"12\"\n");
    sku.close();
    BiosInfo::setRootFolder(dmi.path());
    // The session outlives a row, so without this reset the failing rows would find the
    // 116.5000,39.5000 of the first one.
    HomeSession::instance().location = "0,0";
    HomeSession::instance().deviceDescription.clear();
    m_location.setJson("/v3/ip", answer);

    m_account->getLocation();
    // Undone before the checks, since a failing one returns early and would leave the root at a
    // folder that is deleted on return.
    BiosInfo::setRootFolder(QString());
    QTEST(HomeSession::instance().location, "location");
    QTEST(HomeSession::instance().deviceDescription, "device");
    const HttpStub::Request r = m_location.lastRequest("/v3/ip");
    QCOMPARE(r.param("key"), QString("0123456789abcdef0123456789abcdef"));
    // The signature is the MD5 of "key=" and the key, followed directly by the secret; the two
    // adjacent literals form one string.
    QCOMPARE(r.param("sig"), md5("key=0123456789abcdef0123456789abcdef" "fedcba9876543210fedcba9876543210"));
}

void TestHomeAccount::silentLocationEndsAtItsBound()
{
    m_location.setNeverAnswer("/v3/ip");
    HomeSession::instance().location = "0,0";
    QElapsedTimer clock;
    clock.start();
    m_account->getLocation();
    // 400 is the limit set on the client; the other 2000 ms are slack for a slow machine.
    QVERIFY(clock.elapsed() < 400 + 2000);
    QCOMPARE(HomeSession::instance().location, QString("0,0"));
    // Takes the silence off the address again, so a later location request would not wait for its
    // time-out.
    m_location.clearReply("/v3/ip");
}

void TestHomeAccount::rememberedLogins()
{
    const QString path = m_dir.filePath("Reza.dll");
    QFile::remove(path);
    // With no file there is no remembered login: an empty array, not seven empty texts.
    QCOMPARE(m_account->getUserLoginInfo(), QJsonArray());
    // The spaces around the name are there to be trimmed: it is read back below as "13800000000".
    m_account->saveUserInfo("  13800000000 ", "typed-password", 1, 0, 1, 0, 1);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    // Seven values give seven line ends, the last line having one too.
    QCOMPARE(raw.count("\r\n"), 7);
    QVERIFY(raw.endsWith("\r\n"));
    QVERIFY(!raw.contains("typed-password"));
    // Index 1 is the password line. Splitting at "\n" leaves the "\r", which trimmed() removes.
    QCOMPARE(raw.split('\n').at(1).trimmed().startsWith(UserSecret::kMarker), true);
    // Only the owner may read or write the login file, and the same holds for the key file that
    // can open its password line.
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(modeOf(UserSecret::keyFilePath()), 0600);
    // The flags are saved as numbers but come back as texts.
    QCOMPARE(m_account->getUserLoginInfo(),
             (QJsonArray{"13800000000", "typed-password", "1", "0", "1", "0", "1"}));

    // Not remembered: line 2 stays empty, and an older file's password is not read.
    m_account->saveUserInfo("13800000000", "typed-password", 0, 0, 1, 0, 1);
    // The file is still open from the first read, and QFile refuses to open twice.
    f.close();
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().split('\n').at(1).trimmed(), QByteArray());
    f.close();
    QCOMPARE(m_account->getUserLoginInfo(), (QJsonArray{"13800000000", "", "0", "0", "1", "0", "1"}));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("old-user\r\nclear-old-pw\r\n0\r\n0\r\n1\r\n0\r\n0\r\n");
    f.close();
    QCOMPARE(m_account->getUserLoginInfo().at(1).toString(), QString());
}

void TestHomeAccount::olderClearLineReadsAndIsProtectedOnSave()
{
    const QString path = m_dir.filePath("Reza.dll");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The third line is 1 here, so the password counts. It lacks the marker of a protected line
    // and is therefore returned as it stands.
    f.write("old-user\r\nclear-old-pw\r\n1\r\n1\r\n0\r\n1\r\n0\r\n");
    f.close();
    const QJsonArray read = m_account->getUserLoginInfo();
    QCOMPARE(read.at(1).toString(), QString("clear-old-pw"));
    // Saving is what turns the clear line into a protected one; the values just read go back in
    // unchanged.
    m_account->saveUserInfo(read.at(0).toString(), read.at(1).toString(), 1, 1, 0, 1, 0);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("clear-old-pw"));
    f.close();
    QCOMPARE(m_account->getUserLoginInfo().at(1).toString(), QString("clear-old-pw"));
}

void TestHomeAccount::damagedLoginFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("bytes"); // the file's size: content, then zeros
    QTest::addColumn<int>("lines");
    // A file cut short gives as many entries as it has lines, three here and not seven. Its
    // password line looks protected but cannot be opened.
    QTest::newRow("three lines") << QByteArray("u\r\nlumo-s1:AAAA\r\n1\r\n") << qint64(0) << 3;
    static const char binary[] = "\x00\xff\xfe\x01\r\nlumo-s1:\xff\xfe!!\r\n";
    // The length is passed because the data starts with a zero byte, at which a plain C string
    // would end; the 1 taken off is the literal's own closing zero.
    QTest::newRow("binary bytes") << QByteArray(binary, sizeof(binary) - 1) << qint64(0) << 2;
    QTest::newRow("empty") << QByteArray() << qint64(0) << 0;
    // Not read at all: it is no remembered login.
    QTest::newRow("50 MB") << QByteArray("u\r\n\r\n1\r\n1\r\n1\r\n1\r\n1\r\n") << qint64(50) * 1000 * 1000 << 0;
}

void TestHomeAccount::damagedLoginFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, bytes);
    const QString path = m_dir.filePath("Reza.dll");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    // Growing the file to 50,000,000 bytes fills it up with zeros, so the row needs no such
    // content in memory.
    if (bytes > 0)
        QVERIFY(f.resize(bytes));
    f.close();
    // The message has to be announced before the call that logs it, and the test fails if it does
    // not come. The pattern also checks that the log names the true size.
    if (bytes > WholeFile::kSmallCap)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^LuAccountManager::getUserLoginInfo .*Reza.dll holds %1 bytes").arg(bytes)));
    const QJsonArray read = m_account->getUserLoginInfo();
    QTEST(int(read.size()), "lines");
    if (read.size() > 1)
        QCOMPARE(read.at(1).toString(), QString()); // damaged protected line: empty
}

void TestHomeAccount::lostKeyReadsTheProtectedLineEmpty()
{
    m_account->saveUserInfo("user", "pw-lost", 1, 1, 1, 1, 1);
    // Shows first that the password can be read back, so the empty texts below are due to the key
    // alone.
    QCOMPARE(m_account->getUserLoginInfo().at(1).toString(), QString("pw-lost"));
    QFile key(UserSecret::keyFilePath());
    QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The key is first damaged and later removed; both must end in an empty password rather than
    // an error.
    key.write("damaged");
    key.close();
    const QJsonArray damaged = m_account->getUserLoginInfo();
    // Only the password is lost with the key: all seven lines still come back, and the name is
    // checked at the end.
    QCOMPARE(damaged.size(), 7);
    QCOMPARE(damaged.at(1).toString(), QString());
    QVERIFY(QFile::remove(UserSecret::keyFilePath()));
    QCOMPARE(m_account->getUserLoginInfo().at(1).toString(), QString());
    QCOMPARE(m_account->getUserLoginInfo().at(0).toString(), QString("user"));
}

QTEST_MAIN(TestHomeAccount)
#include "tst_homeaccount.moc"
