// lumopelk as a program: a copy in a throw-away folder beside recorders of
// the suite's programs, its settings and its environment file, talking to
// the platform stub.
#include "HomeSession.h"
#include "HomeStart.h"
#include "HttpStub.h"
#include "LaunchRecorderFolder.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QtTest>

// The two data-driven tests call HomeSession and HomeStart directly; the others run lumopelk from
// a folder made by installed() and judge it from outside, by its log, exit code and error output,
// the records its neighbours leave and the requests at the stub. The stub lives in this process
// and answers only while the event loop runs, so waits for the home's progress must keep that loop
// turning. It is shared by the slots, so those that count requests clear it first. Each of these
// slots also ends the recorders, because the process server outlives the home.
class TestHomeStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void versionCode_data();
    void versionCode();
    void icon_data();
    void icon();
    void startReplacesTheProcessServerAndLogs();
    void earlierLogOfTheDayIsUploaded();
    void silentServerTimeOnlyDelaysTheStart();
    void secondStartIsRefused();
    void missingEnvironmentFileEnds();

private:
    // Null means the folder could not be filled, so callers check the pointer before using it.
    std::unique_ptr<LaunchRecorderFolder> installed(bool withEnvironment = true);
    QString logPath(const LaunchRecorderFolder &folder) const;
    HttpStub m_stub;
};

void TestHomeStartup::initTestCase()
{
    QVERIFY(m_stub.start());
    m_stub.setDefaultReplies();
}

void TestHomeStartup::versionCode_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("code");
    // The first three parts are joined with their leading zeros kept and the fourth is dropped: 5,
    // 04 and 01 give 50401. A version with fewer parts uses what it has.
    QTest::newRow("build version") << "5.04.01.131" << "50401";
    QTest::newRow("parts are concatenated") << "6.1.2.3" << "612";
    QTest::newRow("short") << "5" << "5";
}

void TestHomeStartup::versionCode()
{
    QFETCH(QString, version);
    QTEST(HomeSession::versionCodeOf(version), "code");
}

void TestHomeStartup::icon_data()
{
    QTest::addColumn<int>("taskBar");
    QTest::addColumn<bool>("publicTest");
    QTest::addColumn<QString>("icon");
    // The rows sit on both sides of each step: up to 95 the 64 icon, from 96 to 191 the 128 one,
    // from 192 the 256 one. The public test row uses 192 as well, to show that the flag outranks
    // the size.
    QTest::newRow("95") << 95 << false << ":/images/stu64.ico";
    QTest::newRow("96") << 96 << false << ":/images/stu128.ico";
    QTest::newRow("191") << 191 << false << ":/images/stu128.ico";
    QTest::newRow("192") << 192 << false << ":/images/stu256.ico";
    QTest::newRow("public test") << 192 << true << ":/images/lumoico_public_test_stu.ico";
}

void TestHomeStartup::icon()
{
    QFETCH(int, taskBar);
    QFETCH(bool, publicTest);
    QTEST(HomeStart::iconFor(taskBar, publicTest), "icon");
}

std::unique_ptr<LaunchRecorderFolder> TestHomeStartup::installed(bool withEnvironment)
{
    auto folder = std::make_unique<LaunchRecorderFolder>(QStringLiteral(LUMO_BIN_DIR));
    if (!folder->addRecorders(LaunchRecorderFolder::suiteNames()) || !folder->addFromBin("lumopelk")
        || !folder->addFromBin("lumo.ini"))
        return nullptr;
    const QString api = QString("127.0.0.1:%1/v2.4").arg(m_stub.port());
    {
        QSettings s(folder->filePath("lumo.ini"), QSettings::IniFormat);
        // The settings and the environment file get the same stub address, so requests made before
        // and after the environment is read both arrive there.
        s.setValue("Environment/defaultApiUrl", api);
        s.setValue("Home/productDisplayName", "Lumo Test");
        s.setValue("Home/locationServiceUrl", m_stub.baseUrl());
    }
    // Without this block Dodud.dll isn't created, which is the case missingEnvironmentFileEnds()
    // needs.
    if (withEnvironment) {
        QSettings s(folder->filePath("Dodud.dll"), QSettings::IniFormat);
        s.setValue("EnvironmentType/type", 1);
        s.setValue("V2.4/formal", api);
    }
    return folder;
}

// The name is built from the date at each call, so it matches the program's log as long as both
// fall on the same day.
QString TestHomeStartup::logPath(const LaunchRecorderFolder &folder) const
{
    return folder.filePath("lumopelk_" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
}

namespace {
// A file that doesn't exist yet reads as empty, which lets waitForText() poll for a log before the
// program has created it.
QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the whole file again about every 20 ms until the text appears, and returns false once the
// time is up. qWait() runs the event loop in between, so the stub can answer the home that is
// being waited for.
bool waitForText(const QString &path, const QByteArray &text, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!fileText(path).contains(text)) {
        if (t.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Asks the program to end first and kills it only after 5 seconds, since a process may ignore the
// request. Both waits are bounded, so a stuck program can't hang the suite.
void endProgram(QProcess &p)
{
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}
} // namespace

void TestHomeStartup::startReplacesTheProcessServerAndLogs()
{
    auto folder = installed();
    QVERIFY(folder);
    QVERIFY(QProcess::startDetached(folder->filePath("lumoPrcSvr"), {}));
    QVERIFY(folder->waitForRecords("lumoPrcSvr", 1));
    // value(0) gives 0 for an empty list, which the next check turns into a failure.
    const qint64 before = folder->runningPids("lumoPrcSvr").value(0);
    QVERIFY(before > 0);

    QProcess home;
    // Starting somewhere else makes the working directory below meaningful: the server can only
    // have the folder if the home switched to it.
    home.setWorkingDirectory(QDir::tempPath());
    home.start(folder->filePath("lumopelk"), QStringList());
    QVERIFY(home.waitForStarted(5000));
    QVERIFY(waitForText(logPath(*folder), "============================================= Begin to run lumopelk."));

    QVERIFY(folder->waitForRecords("lumoPrcSvr", 2));
    // Record one belongs to the server started by hand, so the last of two is the one the home
    // started. The folder's path is made canonical because a temporary path may contain links.
    const QJsonObject server = folder->records("lumoPrcSvr").last();
    // The process server runs where the home made its folder the working directory.
    QCOMPARE(server.value("workingDirectory").toString(), QFileInfo(folder->path()).canonicalFilePath());
    QCOMPARE(server.value("arguments").toArray().size(), 0);
    // JSON numbers are doubles, which hold a process id exactly.
    const qint64 after = qint64(server.value("pid").toDouble());
    // The old server may take a moment to go, so this is polled.
    QTRY_VERIFY(!folder->runningPids("lumoPrcSvr").contains(before));

    endProgram(home);
    // The new process server outlives the home.
    QCOMPARE(folder->runningPids("lumoPrcSvr"), QList<qint64>{after});
    folder->endAll();
    QVERIFY(folder->waitUntilEnded(QString()));
}

void TestHomeStartup::earlierLogOfTheDayIsUploaded()
{
    auto folder = installed();
    QVERIFY(folder);
    // The file bears the name of today's log, so the home meets it as an earlier run's.
    QVERIFY(folder->writeFile(QFileInfo(logPath(*folder)).fileName(), "an earlier run of today\n"));
    m_stub.clearRequests();

    QProcess home;
    home.start(folder->filePath("lumopelk"), QStringList());
    QVERIFY(home.waitForStarted(5000));
    QVERIFY(waitForText(logPath(*folder), "Begin to run lumopelk."));
    endProgram(home);

    // Read without waiting, as the home has already ended: the upload must have arrived by then.
    QCOMPARE(m_stub.count("/v2.4/log/logUpload"), 1);
    const HttpStub::Request upload = m_stub.lastRequest("/v2.4/log/logUpload");
    QVERIFY(upload.signValid);
    QCOMPARE(upload.partBody("multipartFile"), QByteArray("an earlier run of today\n"));
    // The new run has to begin a fresh log, not append to the one it uploaded.
    QVERIFY(!fileText(logPath(*folder)).contains("an earlier run"));
    // The process server outlives the home: it goes with the folder.
    QVERIFY(folder->waitForRecords("lumoPrcSvr"));
    folder->endAll();
    QVERIFY(folder->waitUntilEnded(QString()));
}

// Both reporters wait their bound for the server time, then the start goes on;
// the crash record left in the working directory is taken at start.
void TestHomeStartup::silentServerTimeOnlyDelaysTheStart()
{
    auto folder = installed();
    QVERIFY(folder);
    {
        QSettings s(folder->filePath("lumo.ini"), QSettings::IniFormat);
        // The wait is set to one second per reporter, which gives the bound checked below.
        s.setValue("Reporting/serverTimeWaitMs", 1000);
    }
    QFile crash(QStringLiteral(LUMO_FIXTURES_DIR "/qos/crash.dll"));
    QVERIFY(crash.open(QIODevice::ReadOnly));
    // The home makes its own folder the working directory, so this is where it looks for the
    // record.
    QVERIFY(folder->writeFile("crash.dll", crash.readAll()));
    m_stub.setNeverAnswer("/v2.4/now");
    m_stub.clearRequests();

    QElapsedTimer clock;
    clock.start();
    QProcess home;
    home.start(folder->filePath("lumopelk"), QStringList());
    QVERIFY(home.waitForStarted(5000));
    QVERIFY(waitForText(logPath(*folder), "Begin to run lumopelk."));
    const qint64 started = clock.elapsed();
    // Lifted ahead of the checks below, so a failure there doesn't leave the path silent for later
    // slots.
    m_stub.clearReply("/v2.4/now");
    // The two waits follow each other: 2 x 1000 ms is the least the start can take, while waits
    // side by side could finish after about 1000.
    QVERIFY2(started >= 2000, qPrintable(QString::number(started)));
    QCOMPARE(m_stub.count("/v2.4/now"), 2);
    for (const HttpStub::Request &now : m_stub.requests("/v2.4/now"))
        QVERIFY(now.body.contains("&token=&sign="));
    QVERIFY(!QFile::exists(folder->filePath("crash.dll")));
    QCOMPARE(home.state(), QProcess::Running);
    endProgram(home);
    folder->endAll();
    QVERIFY(folder->waitUntilEnded(QString()));
}

void TestHomeStartup::secondStartIsRefused()
{
    auto folder = installed();
    QVERIFY(folder);
    // The running home, as far as the key goes.
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable makes the recorder take the lock with this key, so groupdesk stands in for a
    // running home.
    env.insert("LUMO_RECORDER_LOCK", "lumopkStudent");
    first.setProcessEnvironment(env);
    first.start(folder->filePath("groupdesk"), QStringList());
    QVERIFY(folder->waitForRecords("groupdesk"));
    // The lock must be held before the second start, or lumopelk could take it itself.
    QCOMPARE(folder->records("groupdesk").first().value("lock").toString(), QString("taken"));

    QProcess second;
    second.start(folder->filePath("lumopelk"), QStringList());
    // The stub answers from this event loop.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    // A refused start still counts as a regular end with code 0, unlike the missing environment
    // file, which gives 1.
    QCOMPARE(second.exitCode(), 0);
    const QString err = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(err.contains("Lumo Test: 程序已经启动, 请先关闭程序, 再打开."), qPrintable(err));
    QVERIFY2(err.contains("lumopkStudent has already been running, please exit and run again."), qPrintable(err));
    // The refusal comes before the log is created.
    QVERIFY(!QFile::exists(logPath(*folder)));
    // The refused start brought a process server up before its check.
    QVERIFY(folder->waitForRecords("lumoPrcSvr"));
    endProgram(first);
    folder->endAll();
    QVERIFY(folder->waitUntilEnded(QString()));
}

void TestHomeStartup::missingEnvironmentFileEnds()
{
    auto folder = installed(false);
    QVERIFY(folder);
    QProcess home;
    home.start(folder->filePath("lumopelk"), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(home.state(), QProcess::NotRunning, 30000);
    QCOMPARE(home.exitStatus(), QProcess::NormalExit);
    QCOMPARE(home.exitCode(), 1);
    const QString err = QString::fromUtf8(home.readAllStandardError());
    // The message carries the folder's path with links resolved, so the expected text is built
    // from the canonical path too.
    const QString expected = "文件: " + QFileInfo(folder->path()).canonicalFilePath() + "/Dodud.dll, 不存在, 程序将退出.";
    QVERIFY2(err.contains(expected), qPrintable(err));
    // It was started before the environment was read; it must not outlive the test.
    QVERIFY(folder->waitForRecords("lumoPrcSvr"));
    folder->endAll();
    QVERIFY(folder->waitUntilEnded(QString()));
}

// The test class is defined in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestHomeStartup)
#include "tst_homestartup.moc"
