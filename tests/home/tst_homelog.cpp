// The home application's daily log and its upload on the GUI thread.
#include "home/DebugLog.h"
#include "DocumentsFolder.h"
#include "HomeLauncher.h"
#include "HomeSession.h"
#include "HttpDnsCodec.h"
#include "HttpStub.h"
#include "LuDeviceTesting.h"
#include "home/LuHttpClient.h"
#include "home/LuMiniLessonManager.h"
#include "RtcSimulation.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {
// Checks the daily log of home::DebugLog and its upload against a local HTTP stub. Messages from
// qDebug() and its relatives reach recordingHandler(), which keeps a copy in g_messages and hands
// them on to the handler DebugLog installed, so a test can look at both the messages and the file.
// DebugLog, HomeSession and the client are shared by all tests. A test that opens the log
// therefore closes it with uploadCurrentLog() and sees that the day's file is gone, or the next
// openLogFile() would upload its leftovers.
QStringList g_messages;
QtMessageHandler g_previous = nullptr;

void recordingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages.append(message);
    if (g_previous)
        g_previous(type, context, message);
}

QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

const char kToken[] = "tok-9f8e7d6c5b4a";
}

class TestHomeLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void upload_data();
    void upload();
    void uploadQueryAndPart();
    void everyTextIsWritten();
    void lessonName_data();
    void lessonName();
    void currentLogStaysClosedAfterItsUpload();
    void failuresReachTheFile_data();
    void failuresReachTheFile();

private:
    QString todaysLog() const;
    HttpStub m_stub;
    QTemporaryDir m_folder;
    // DebugLog gets this as a bare pointer, so it has to live as long as the log may upload.
    std::unique_ptr<LuHttpClient> m_client;
};

void TestHomeLog::initTestCase()
{
    QVERIFY(m_stub.start());
    const QString env = m_folder.filePath("Dodud.dll");
    {
        // The inner block ends the QSettings, whose destructor writes the file, before the client
        // is given its path. The stub has to be started by then, as its port goes into the
        // address.
        QSettings s(env, QSettings::IniFormat);
        s.setValue("EnvironmentType/type", 1);
        s.setValue("V2.4/formal", QString("127.0.0.1:%1/v2.4").arg(m_stub.port()));
    }
    m_client = std::make_unique<LuHttpClient>(env);
    home::DebugLog *log = home::DebugLog::getInstance();
    log->setClient(m_client.get());
    log->setProgramFolder(m_folder.path());
    log->setUploadWait(400);
    home::DebugLog::installMessageHandler();
    // Installed second, so that g_previous is DebugLog's handler; in the other order recorded
    // messages would not be passed on to the log file.
    g_previous = qInstallMessageHandler(recordingHandler);
    HomeSession::instance().loginName = "abc";
    HomeSession::instance().token = kToken;
}

void TestHomeLog::init()
{
    m_stub.clearRequests();
    m_stub.clearReply("/v2.4/log/logUpload");
    g_messages.clear();
    QDir(DocumentsFolder::path() + "/Lumo/temp").removeRecursively();
}

void TestHomeLog::cleanupTestCase()
{
    qInstallMessageHandler(g_previous);
}

QString TestHomeLog::todaysLog() const
{
    return m_folder.filePath("lumopelk_" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
}

// The column requests counts the tries made while the log is opened, and kept says whether the old
// text survives them. A failed upload is tried once more and then leaves the file in place.
void TestHomeLog::upload_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("kept");
    QTest::newRow("success") << QByteArray(R"({"result":"success"})") << false << QByteArray("old\n") << 1 << false;
    QTest::newRow("SUCCESS, any case") << QByteArray(R"({"result":"SUCCESS"})") << false << QByteArray("old\n") << 1 << false;
    QTest::newRow("fail: tried twice, kept") << QByteArray(R"({"result":"fail"})") << false << QByteArray("old\n") << 2 << true;
    QTest::newRow("not JSON: tried twice, kept") << QByteArray("<html>busy</html>") << false << QByteArray("old\n") << 2 << true;
    QTest::newRow("silent: each try ends at its bound") << QByteArray() << true << QByteArray("old\n") << 2 << true;
    QTest::newRow("empty file: nothing sent") << QByteArray(R"({"result":"fail"})") << false << QByteArray() << 0 << false;
}

void TestHomeLog::upload()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, silent);
    QFETCH(QByteArray, content);
    QFETCH(int, requests);
    QFETCH(bool, kept);
    if (silent)
        m_stub.setNeverAnswer("/v2.4/log/logUpload");
    else
        m_stub.setJson("/v2.4/log/logUpload", answer);
    QVERIFY(writeText(todaysLog(), content));

    // Opening the log first sends a file of the same day that is already there. The call comes
    // back only when the tries are over, so the stub is counted at once.
    QVERIFY(home::DebugLog::getInstance()->openLogFile("lumopelk"));
    QCOMPARE(m_stub.count("/v2.4/log/logUpload"), requests);
    QCOMPARE(HomeSession::instance().currentLogPath, todaysLog());
    qDebug() << "after the upload";
    home::DebugLog::getInstance()->uploadCurrentLog(); // closes the file for the next row
    m_stub.clearRequests();
    const QByteArray now = fileText(todaysLog());
    if (!kept && !content.isEmpty())
        QVERIFY(!now.contains("old")); // deleted, then a new file of the same name
    if (kept)
        QVERIFY(now.startsWith("old\n"));
    // The closing call uploaded once more. After a success answer that deleted the new file, too;
    // after a failure the file stays and must hold the new message.
    if (requests)
        QVERIFY(now.contains("after the upload") || !QFile::exists(todaysLog()));
    QFile::remove(todaysLog());
}

void TestHomeLog::uploadQueryAndPart()
{
    m_stub.setJson("/v2.4/log/logUpload", R"({"result":"fail"})");
    QVERIFY(writeText(todaysLog(), "line one\n"));
    QVERIFY(home::DebugLog::getInstance()->doUpgrade_LocalLogInfo_To_Server_Once(todaysLog()) == false);
    const HttpStub::Request r = m_stub.lastRequest("/v2.4/log/logUpload");
    QCOMPARE(r.method, QByteArray("POST"));
    QStringList keys;
    for (const auto &pair : r.query)
        keys.append(pair.first);
    // Compared as a list, so the order counts too: the parameters as sent, with sign last.
    QCOMPARE(keys, (QStringList{"apiVersion", "appVersion", "lessonId", "timestamp", "token", "sign"}));
    QVERIFY(r.signValid);
    QCOMPARE(r.param("token"), QString(kToken));
    QCOMPARE(r.param("apiVersion"), QString("2.4"));
    QCOMPARE(r.param("appVersion"), QString("5.04.01.131"));
    QVERIFY(QRegularExpression("^\\d{14}$").match(r.param("timestamp")).hasMatch());
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(r.sign).hasMatch());
    QCOMPARE(r.parts.size(), 1);
    QCOMPARE(r.parts.first().name, QByteArray("multipartFile"));
    QCOMPARE(r.parts.first().fileName, todaysLog().toUtf8());
    QCOMPARE(r.parts.first().body, QByteArray("line one\n"));
    // The token never reaches a log line.
    for (const QString &m : qAsConst(g_messages))
        QVERIFY2(!m.contains(kToken), qPrintable(m));
    // Shows that the upload did log something; on an empty list the token check above would pass
    // without checking.
    QVERIFY(!g_messages.filter("DebugLog::doUpgrade_LocalLogInfo_To_Server_Once:  ").isEmpty());
    QFile::remove(todaysLog());
}

void TestHomeLog::everyTextIsWritten()
{
    // The ending is dropped: the text is looked for under the same lumopelk name as in the other
    // tests.
    QVERIFY(home::DebugLog::getInstance()->openLogFile("lumopelk.bin"));
    qDebug() << "heartBeat of the link";
    qDebug() << "trail of the board";
    // Left out for its type, not for its words; qInfo() lines get in, marked Info.
    qWarning() << "a warning stays out";
    qInfo() << "an info line";
    home::DebugLog::getInstance()->uploadCurrentLog();
    const QByteArray text = fileText(todaysLog());
    QVERIFY(text.contains("heartBeat of the link"));
    QVERIFY(text.contains("trail of the board"));
    QVERIFY(text.contains("Info: an info line"));
    QVERIFY(!text.contains("a warning stays out"));
    QFile::remove(todaysLog());
}

void TestHomeLog::lessonName_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("launchText");
    QTest::addColumn<QString>("pattern");
    // Three shapes of name are expected: id and login when the launch file has a data object, with
    // the id empty if out of range; login and stamp when there is no text; and that second name
    // with the login once more when there is text but no data object.
    const QString stamp = "\\d{4}_\\d\\d_\\d\\d_\\d{6}";
    QTest::newRow("lesson of the launch file") << true << QByteArray(R"({"data":{"lessonId":123}}###{"ip":"x"})") << "^123_abc$";
    QTest::newRow("lesson id as text") << true << QByteArray(R"({"data":{"lessonId":"456"}}###{})") << "^456_abc$";
    QTest::newRow("lesson id 1e300: none") << true << QByteArray(R"({"data":{"lessonId":1e300}}###{})") << "^_abc$";
    // 2^63 is one above the largest signed 64-bit number, yet as a double that largest number
    // rounds to the same value, so a limit test that lets equality through would accept it.
    QTest::newRow("lesson id 2^63: none") << true << QByteArray(R"({"data":{"lessonId":9223372036854775808}}###{})")
                                          << "^_abc$";
    QTest::newRow("no launch folder") << false << QByteArray() << "^abc_" + stamp + "$";
    QTest::newRow("no launch file") << true << QByteArray() << "^abc_" + stamp + "$";
    // QByteArray("") is empty but not null, so the test writes an empty file; the null array of
    // the row above means no file at all.
    QTest::newRow("empty launch file") << true << QByteArray("") << "^abc_" + stamp + "$";
    QTest::newRow("no ### and no JSON") << true << QByteArray("lesson text") << "^abc_" + stamp + "_abc$";
    QTest::newRow("data not an object") << true << QByteArray(R"({"data":5}###{})") << "^abc_" + stamp + "_abc$";
}

void TestHomeLog::lessonName()
{
    QFETCH(bool, folder);
    QFETCH(QByteArray, launchText);
    QFETCH(QString, pattern);
    const QString temp = DocumentsFolder::path() + "/Lumo/temp";
    if (folder)
        QVERIFY(QDir().mkpath(temp));
    if (folder && !launchText.isNull())
        QVERIFY(writeText(temp + "/stutemp.ini", launchText));
    const QString name = home::DebugLog::getInstance()->doGetLessonID();
    QVERIFY2(QRegularExpression(pattern).match(name).hasMatch(), qPrintable(name));
    QVERIFY(!g_messages.filter("DebugLog::doGetLessonID").isEmpty());
}

void TestHomeLog::currentLogStaysClosedAfterItsUpload()
{
    m_stub.setJson("/v2.4/log/logUpload", R"({"result":"success"})");
    QVERIFY(home::DebugLog::getInstance()->openLogFile("lumopelk"));
    qDebug() << "something to upload";
    QVERIFY(home::DebugLog::getInstance()->uploadCurrentLog());
    // The day's file was absent when the log was opened, so opening sent nothing and the one
    // request is that of uploadCurrentLog().
    QCOMPARE(m_stub.count("/v2.4/log/logUpload"), 1);
    QVERIFY(!QFile::exists(todaysLog()));
    qDebug() << "console only now";
    QVERIFY(!QFile::exists(todaysLog()));
}

// Failures the home logs as failures, each made by the class that meets it,
// reach the day's file (which keeps no warnings).
void TestHomeLog::failuresReachTheFile_data()
{
    // The column failure picks the branch that provokes it, with des as the last else; line is the
    // text that must then be in the log.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("line");
    QTest::newRow("launch file not written") << "launch file" << "HomeLauncher::writeLaunchFile failed:";
    QTest::newRow("device-test engine not initialised") << "engine" << "声网 初始化失败";
    QTest::newRow("recording not downloaded") << "recording" << "LuMiniLessonManager::downloadRecordFile failed";
    QTest::newRow("no DES-ECB for the HTTPDNS query") << "des" << "HttpDnsCodec: DES-ECB is not available";
}

void TestHomeLog::failuresReachTheFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, line);
    QVERIFY(home::DebugLog::getInstance()->openLogFile("lumopelk"));
    QTemporaryDir programs;
    if (failure == "launch file") {
        // The launch folder's place is taken by a file.
        const QString temp = DocumentsFolder::path() + "/Lumo/temp";
        QVERIFY(QDir().mkpath(DocumentsFolder::path() + "/Lumo"));
        QVERIFY(writeText(temp, "not a folder"));
        QVERIFY(!HomeLauncher().writeLaunchFile("stutemp.ini", "{}###{}"));
        // init() clears only a folder at this path; left here, the file would block the launch
        // folder of later tests.
        QFile::remove(temp);
    } else if (failure == "engine") {
        RtcSimulation::instance()->setInitializeResult(-7);
        // Building the object is enough to meet the failure. The simulation is one shared
        // instance, so its result is put back to 0 for later users.
        LuDeviceTesting test(QStringLiteral("0123456789abcdef0123456789abcdef"), programs.path(), nullptr);
        RtcSimulation::instance()->setInitializeResult(0);
    } else if (failure == "recording") {
        HomeSession::instance().miniUrl = m_stub.url("/mini");
        // One arg() fills both %1, so trail and voice point to /gone, for which no reply was set;
        // the two requests are checked below.
        m_stub.setJson("/mini/marketing/app/api/s/playback",
                       QStringLiteral(R"({"result":"success","data":{"platform":2,"list":[{"liveroomId":"r7","number":0,)"
                                      R"("trailUrl":"%1","voiceUrl":"%1"}]}})")
                           .arg(m_stub.url("/gone"))
                           .toUtf8());
        HomeLauncher launcher;
        launcher.setProgramFolder(programs.path());
        LuMiniLessonManager::Options options;
        options.client = m_client.get();
        options.launcher = &launcher;
        // The manager is a temporary and is gone after this statement, so the failed downloads
        // have to be over when getPlayBack() returns.
        LuMiniLessonManager(options, nullptr).getPlayBack("42");
        QCOMPARE(m_stub.count("/gone"), 2);
    } else {
        // An OpenSSL without its legacy module (the codec loads it at its
        // first use, which in this program is this one).
        const QTemporaryDir noModules;
        qputenv("OPENSSL_MODULES", noModules.path().toUtf8());
        QVERIFY(HttpDnsCodec::encodeHost("room.example", "12345678").isEmpty());
        qunsetenv("OPENSSL_MODULES");
    }
    home::DebugLog::getInstance()->uploadCurrentLog(); // closes the file
    const QStringList lines = QString::fromUtf8(fileText(todaysLog())).split('\n');
    // Two filters in a row: the text must stand in a line that starts with two words free of
    // blanks and then Critical, so the right text at another level does not count.
    QVERIFY2(!lines.filter(line).filter(QRegularExpression("^\\S+ \\S+ Critical: ")).isEmpty(),
             qPrintable(lines.join('\n')));
    QFile::remove(todaysLog());
}

QTEST_MAIN(TestHomeLog)
#include "tst_homelog.moc"
