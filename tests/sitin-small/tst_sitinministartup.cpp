// Starts the built sit-in classroom in a throw-away home and a program folder
// named like the program.
#include "HttpStub.h"
#include "SingleInstanceLock.h"
#include "UnusableLaunch.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Runs the built program as a child process and judges it from outside: by exit code, standard
// error, daily log and the requests that reach an HttpStub. init() gives each test row a new home,
// program folder and stub. A test then calls prepareProgram, which copies the program and writes
// the stub's port into its environment file, puts a launch file in place if it needs one, and
// starts the child through run() when it should exit or start() when it should stay up.
// prepareProgram has to come first, because start() uses the name it stores.
const char kToken[] = "SECRET-TOKEN-42";
// An easily recognised value, so a search of the log and of standard error shows whether it was
// written there.
const char kMd5[] = "0123456789ABCDEF0123456789ABCDEF";
const char kUploadPath[] = "/v2.4/log/logUpload";
// What the window asks once it is up: the line panel's server list, the lesson-comment settings.
const QStringList kWindowPaths{QStringLiteral("/v2.4/server/getCloudServerIpList"),
                               QStringLiteral("/v2.4/lesson/getLessonCommentConfig")};

// Two JSON objects joined by "###": the lesson with its people, then the connection and login
// values. The liveroomId 880001 is what the upload must carry as its lesson id; roomId has another
// value, so a mix-up of the two would show.
QByteArray launchText()
{
    return QByteArray(
        "{\"result\":\"success\",\"data\":{\"roomId\":1234567,\"liveroomId\":\"880001\",\"startTime\":\"2019-11-25 09:00:00\","
        "\"endTime\":\"2019-11-25 10:00:00\",\"title_short\":\"1234567 09:00-10:00 Maths\",\"title\":\"Maths\","
        "\"currentUserId\":\"o9\",\"teacher\":{\"userId\":\"t1\",\"userName\":\"T\",\"uid\":42},"
        "\"students\":[{\"userId\":\"s1\",\"userName\":\"S\",\"type\":\"A\",\"uid\":11}]}}"
        "###{\"address\":\"127.0.0.1\",\"tcpPort\":\"1\",\"httpPort\":\"1\",\"apiVersion\":\"2.5\","
        "\"appVersion\":\"2.4.001\",\"token\":\"")
        + kToken + "\",\"id\":\"o9\",\"userName\":\"Observer\",\"MD5Pwd\":\"" + kMd5 + "\"}";
}

// Gives an empty string while the file does not exist yet, which lets waitForLog poll from the
// moment the program starts.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}

class TestSitinMiniStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void earlyExits_data();
    void earlyExits();
    void missingEnvironmentFileExitsOne();
    void startsAndUploadsEarlierLog_data();
    void startsAndUploadsEarlierLog();
    void killedInstanceDoesNotBlock();
    void unusableLaunchFileIsLogged_data();
    void unusableLaunchFileIsLogged();

private:
    // The program in <tmp>/sitinmini/<name>, as the suite installs it.
    void prepareProgram(bool withEnvironment, const QString &name = QStringLiteral("sitinmini"));
    QString programFolder() const { return m_app->path() + QStringLiteral("/sitinmini"); }
    // Lies below the home that start() hands to the child, so the launch file is written where the
    // child looks for it.
    QString tempFolder() const { return m_home->path() + QStringLiteral("/Documents/Lumo/temp"); }
    void writeLaunch(const QByteArray &text);
    // The stem is the program's name up to its first dot, so "a.b" logs to a file beginning with
    // "a_".
    QString logPath(const QString &stem) const
    {
        return programFolder() + QStringLiteral("/%1_%2.log").arg(stem, QDate::currentDate().toString("yyyy-MM-dd"));
    }
    void start(QProcess &p);
    int run(QString *output, int timeoutMs = 30000);
    bool waitForLog(const QString &path, const QString &text, int timeoutMs = 20000);

    // Replacing these in init() destroys the previous ones, and a QTemporaryDir deletes its folder
    // from disk when destroyed.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<HttpStub> m_stub;
    QString m_programName;
};

void TestSitinMiniStartup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<QTemporaryDir>();
    QDir().mkpath(m_home->path() + QStringLiteral("/run"));
    // A runtime folder must be open to its owner alone, and Qt checks this when it looks the
    // folder up.
    QFile::setPermissions(m_home->path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_stub = std::make_unique<HttpStub>();
    QVERIFY(m_stub->start());
    // The default answer accepts the upload, so a start with an earlier log needs a single
    // request.
    m_stub->setJson(QString::fromLatin1(kUploadPath), R"({"result":"SUCCESS"})");
}

// QFile::copy does not overwrite, so this works once per program folder; init() supplies an empty
// one each time.
void TestSitinMiniStartup::prepareProgram(bool withEnvironment, const QString &name)
{
    m_programName = name;
    QDir().mkpath(programFolder());
    const QString bin = QStringLiteral(LUMO_BIN_DIR);
    const QString program = programFolder() + QLatin1Char('/') + name;
    QVERIFY(QFile::copy(bin + "/sitinmini", program));
    QFile::setPermissions(program, QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFile::copy(bin + "/lumo.ini", programFolder() + "/lumo.ini"));
    if (withEnvironment) {
        // The environment file is plain ini text despite its ending. Without it the program has no
        // platform address, which is the case missingEnvironmentFileExitsOne tests.
        QFile env(programFolder() + "/Dodud.dll");
        QVERIFY(env.open(QIODevice::WriteOnly));
        // arg() replaces every occurrence of a marker: the port goes into both %1 places and the
        // base URL into both %2 places.
        env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\n"
                                 "formal=127.0.0.1:%1/study\n[DoviReraz]\nminiUrl=%2\nminiH5=%2\n")
                      .arg(m_stub->port())
                      .arg(m_stub->baseUrl())
                      .toUtf8());
    }
}

// Empty text still creates the file, with zero bytes, as the "zero bytes" row needs.
void TestSitinMiniStartup::writeLaunch(const QByteArray &text)
{
    QDir().mkpath(tempFolder());
    QFile f(tempFolder() + QStringLiteral("/MiniStuTempAttend.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The child inherits this process's environment except for the entries changed here, which keep it
// inside the throw-away home and let it run without a display or graphics hardware.
void TestSitinMiniStartup::start(QProcess &p)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path() + QStringLiteral("/run"));
    // A value inherited from the user's session could point to a documents folder outside the
    // throw-away home.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    p.setProcessEnvironment(env);
    // The standard error alone: the early exits write there.
    p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // This is not the program folder, so a file looked up relative to the current folder would not
    // be found.
    p.setWorkingDirectory(m_home->path());
    p.start(programFolder() + QLatin1Char('/') + m_programName, QStringList());
}

// Returns the exit code, -1 when the program did not start or did not end in time, and -2 when it
// crashed. The output is filled only if the program ended by itself.
int TestSitinMiniStartup::run(QString *output, int timeoutMs)
{
    QProcess p;
    start(p);
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
        // The wait after the kill lets the process end before the QProcess is destroyed.
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *output = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

bool TestSitinMiniStartup::waitForLog(const QString &path, const QString &text, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!readAll(path).contains(text)) {
        if (t.elapsed() > timeoutMs)
            return false;
        // qWait keeps this process's event loop running between two looks at the file, which a
        // plain sleep would not do.
        QTest::qWait(50);
    }
    return true;
}

void TestSitinMiniStartup::earlyExits_data()
{
    // The setups build on each other: from 1 on the folder exists, and 2 to 4 each put something
    // different in the file's place.
    QTest::addColumn<int>("setup"); // 0 no folder, 1 no file, 2 unreadable, 3 zero bytes, 4 second instance
    QTest::addColumn<QString>("message");
    QTest::newRow("second instance") << 4 << "sitinmini has already been running, please exit and run again.";
    QTest::newRow("no folder") << 0 << "Dir: %1/ does not existed";
    QTest::newRow("no file") << 1 << "File: %1/MiniStuTempAttend.ini does not existed";
    QTest::newRow("unreadable") << 2 << "Open file: %1/MiniStuTempAttend.ini failed.";
    QTest::newRow("zero bytes") << 3 << "backData.length() < 1";
}

void TestSitinMiniStartup::earlyExits()
{
    QFETCH(int, setup);
    QFETCH(QString, message);
    prepareProgram(true);
    if (setup >= 1)
        QDir().mkpath(tempFolder());
    if (setup == 2) // a folder in the file's place cannot be read as the file
        QDir().mkpath(tempFolder() + QStringLiteral("/MiniStuTempAttend.ini"));
    if (setup == 3)
        writeLaunch(QByteArray());
    // With a complete launch file in place, the held lock is the only reason left for the program
    // to exit.
    if (setup == 4)
        writeLaunch(launchText());
    std::unique_ptr<SingleInstanceLock> running;
    if (setup == 4) {
        // This process must use the runtime folder that start() gives the child, so that both mean
        // the same lock.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home->path() + QStringLiteral("/run")));
        running = std::make_unique<SingleInstanceLock>(QStringLiteral("sitinmini"));
        QVERIFY(running->tryLock());
    }
    // Two of the messages have no marker, and arg() would print a warning for them.
    if (message.contains(QLatin1String("%1")))
        message = message.arg(tempFolder());

    QString err;
    QCOMPARE(run(&err), 0);
    QVERIFY2(err.contains(message), qPrintable(err));
    // The line carries where it was written.
    QVERIFY2(QRegularExpression(QRegularExpression::escape(message) + QStringLiteral(".* \\S*main\\.cpp \\d+"))
                 .match(err)
                 .hasMatch(),
             qPrintable(err));
    // These words belong to the message about the missing environment file, so their absence shows
    // that the program left for another reason.
    QVERIFY(!err.contains(QStringLiteral("不存在")));
    // These exits come before the daily log is opened and before anything is sent.
    QVERIFY(QDir(programFolder()).entryList({QStringLiteral("*.log")}).isEmpty());
    QCOMPARE(m_stub->count(), 0);
}

// The launch file is complete, so only the environment file is lacking. This exit has code 1,
// while the early exits above end with 0.
void TestSitinMiniStartup::missingEnvironmentFileExitsOne()
{
    prepareProgram(false);
    writeLaunch(launchText());
    QString err;
    QCOMPARE(run(&err), 1);
    QVERIFY2(err.contains(QStringLiteral("文件: %1, 不存在, 程序将退出.").arg(programFolder() + "/Dodud.dll")),
             qPrintable(err));
}

void TestSitinMiniStartup::startsAndUploadsEarlierLog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stem");
    QTest::newRow("folder named like the program") << "sitinmini" << "sitinmini";
    QTest::newRow("file name with a dot") << "a.b" << "a";
}

void TestSitinMiniStartup::startsAndUploadsEarlierLog()
{
    QFETCH(QString, name);
    QFETCH(QString, stem);
    prepareProgram(true, name);
    writeLaunch(launchText());
    QFile earlier(logPath(stem));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier run\n");
    // Closing writes the buffered line to disk before the program starts and reads it.
    earlier.close();
    // groupdesk's key is held: the two programs run side by side.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home->path() + QStringLiteral("/run")));
    SingleInstanceLock groupdesk(QStringLiteral("duopupil"));
    QVERIFY(groupdesk.tryLock());

    QProcess p;
    start(p);
    QVERIFY(p.waitForStarted());
    // The line names the program in full, "a.b", although its file is named after the stem "a".
    QVERIFY2(waitForLog(logPath(stem), QStringLiteral("============================================= Begin to run %1.").arg(name)),
             qPrintable(readAll(logPath(stem))));
    // By the time the first line of the new run is in the log, the upload has already been made.
    QCOMPARE(m_stub->count(QString::fromLatin1(kUploadPath)), 1);
    const HttpStub::Request upload = m_stub->lastRequest(QString::fromLatin1(kUploadPath));
    // Index 2 is the lesson id, after apiVersion and appVersion.
    QCOMPARE(upload.query.value(2).second, QStringLiteral("880001"));
    QCOMPARE(upload.partBody("multipartFile"), QByteArray("earlier run\n"));
    // The window came up: still running.
    QTest::qWait(300);
    QCOMPARE(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished();
    const QString text = readAll(logPath(stem)) + QString::fromUtf8(p.readAllStandardError());
    QVERIFY(!text.contains(QLatin1String("earlier run")));
    QVERIFY2(!text.contains(QLatin1String(kToken)), "the token reached the log");
    QVERIFY(!text.contains(QLatin1String(kMd5)));
    QVERIFY(!text.contains(QLatin1String("failed to load")));
    // Besides the window's own requests, whenever it made them, nothing
    // reached the platform: no second upload, no usage or quality report.
    QStringList others;
    for (const HttpStub::Request &r : m_stub->requests()) {
        if (r.path != QLatin1String(kUploadPath) && !kWindowPaths.contains(r.path))
            others.append(r.path);
    }
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char(' '))));
    // Counted again now that the window has been up and the process has ended, so a late second
    // upload would show.
    QCOMPARE(m_stub->count(QString::fromLatin1(kUploadPath)), 1);
}

void TestSitinMiniStartup::killedInstanceDoesNotBlock()
{
    prepareProgram(true);
    writeLaunch(launchText());
    QProcess first;
    start(first);
    QVERIFY(first.waitForStarted());
    QVERIFY(waitForLog(logPath("sitinmini"), QStringLiteral("Begin to run sitinmini.")));
    // A kill leaves the program no chance to give up its lock. The wait for its log line above
    // makes sure that it was fully running by then.
    first.kill();
    QVERIFY(first.waitForFinished());

    // Otherwise the first run's line would satisfy the wait below before the second program had
    // written anything.
    QFile::remove(logPath("sitinmini"));
    QProcess second;
    start(second);
    QVERIFY(second.waitForStarted());
    QVERIFY2(waitForLog(logPath("sitinmini"), QStringLiteral("Begin to run sitinmini.")),
             qPrintable(QString::fromUtf8(second.readAllStandardError())));
    QCOMPARE(second.state(), QProcess::Running);
    second.kill();
    second.waitForFinished();
}

void TestSitinMiniStartup::unusableLaunchFileIsLogged_data()
{
    // The broken variants are derived from the good launch text, so a change to that text reaches
    // them as well.
    unusable_launch::addRows(launchText());
}

// The window still opens; the log says why it is empty.
void TestSitinMiniStartup::unusableLaunchFileIsLogged()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, bytes);
    QFETCH(QString, problem);
    prepareProgram(true);
    QDir().mkpath(tempFolder());
    QVERIFY(unusable_launch::write(tempFolder() + QStringLiteral("/MiniStuTempAttend.ini"), text, bytes));
    QProcess p;
    start(p);
    QVERIFY(p.waitForStarted());
    // The log is read anew at each poll, for up to 20 seconds, since the program writes it while
    // this test waits.
    QTRY_VERIFY2_WITH_TIMEOUT(unusable_launch::logged(readAll(logPath("sitinmini")), problem),
                              qPrintable(readAll(logPath("sitinmini"))), 20000);
    QCOMPARE(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished();
}

QTEST_GUILESS_MAIN(TestSitinMiniStartup)
#include "tst_sitinministartup.moc"
