// glancer as the home application starts it: a copy in a program folder of
// its own with lumo.ini and Dodud.dll beside it, courware.ini in a fresh home.
#include "HttpStub.h"
#include "LineServerStub.h"
#include "PreviewerLayout.h"
#include "SingleInstanceLock.h"
#include "UnusableLaunch.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {
// The build supplies the folder as a string literal, which is joined to the path here. The closing
// slash matters because file names are appended directly.
const QString kFixtures = QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/");

// A fixture that cannot be opened comes back as an empty array, just like an empty one, so a wrong
// name shows up only later, in how the program under test behaves.
QByteArray fixture(const QString &name)
{
    QFile f(kFixtures + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Runs the real glancer as a child process and judges it from outside: by its exit code, its
// console text, its log file and the requests that reach the HTTP stub. A test first calls
// prepareProgram() and usually writeLaunch(), then starts the program with environment(), so that
// home, runtime folder and server addresses all belong to the test. The log lies in the program
// folder, the launch file under the home.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void earlyExits_data();
    void earlyExits();
    void killedFirstInstanceDoesNotBlock();
    void missingEnvironmentFileExitsOne();
    void windowAndLog();
    void unusableLaunchFileIsLogged_data();
    void unusableLaunchFileIsLogged();
    void serverListAndEarlierLog();
    void recordingVersionChoosesTheLayout_data();
    void recordingVersionChoosesTheLayout();
    void temporaryExitUploadsTheLogAndEndsOnlyItself();

private:
    void prepareProgram(bool withEnvironment, const QString &folder = QString());
    // This matches where the program looks only because environment() points HOME at m_home.
    QString tempFolder() const { return m_home->path() + QStringLiteral("/Documents/Lumo/temp"); }
    QString launchPath() const { return tempFolder() + QStringLiteral("/courware.ini"); }
    void writeLaunch(const QByteArray &text);
    QProcessEnvironment environment(const QString &home = QString()) const;
    int run(QString *output, int timeoutMs = 30000);
    QString logPath() const
    {
        // The date is taken anew on each call and must give the same name as the file the program
        // writes that day.
        return m_app->filePath(QStringLiteral("glancer_%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    }
    QString logText() const
    {
        // A log that does not exist yet reads as empty text, which lets waitForLogLine() poll
        // before the program has created it.
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool waitForLogLine(const QString &text, int timeoutMs = 20000);

    // Held by pointer so that init() can replace them: assigning a new QTemporaryDir destroys the
    // old one and removes its folder from disk.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<HttpStub> m_stub;
};

// Qt Test calls this before each test function and again before each data row, so no log, launch
// file or recorded request carries over from one row to the next.
void TestStartup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<QTemporaryDir>();
    const QString runDir = m_home->path() + QStringLiteral("/run");
    QDir().mkpath(runDir);
    // The XDG rules want the runtime folder open to its owner alone, and Qt checks this when a
    // program asks for it.
    QFile::setPermissions(runDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_stub = std::make_unique<HttpStub>();
    // The stub has to listen before prepareProgram() runs, since its port is written into the
    // environment file there.
    QVERIFY(m_stub->start());
}

// Fills a program folder, m_app unless another is named. QFile::copy() refuses to overwrite, so
// each folder can be prepared only once. A QVERIFY that fails in here leaves just this helper; the
// calling test is marked as failed but goes on.
void TestStartup::prepareProgram(bool withEnvironment, const QString &folder)
{
    const QDir app(folder.isEmpty() ? m_app->path() : folder);
    const QString bin = QStringLiteral(LUMO_BIN_DIR);
    QVERIFY(QFile::copy(bin + "/glancer", app.filePath("glancer")));
    QFile::setPermissions(app.filePath("glancer"), QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFile::copy(bin + "/lumo.ini", app.filePath("lumo.ini")));
    // Without the environment file the program has no server addresses, which is the case
    // missingEnvironmentFileExitsOne() needs.
    if (withEnvironment) {
        QByteArray env = fixture(QStringLiteral("Dodud.dll"));
        env.replace("@API@", QStringLiteral("127.0.0.1:%1/v2.4").arg(m_stub->port()).toLatin1());
        env.replace("@STUDY@", QStringLiteral("127.0.0.1:%1").arg(m_stub->port()).toLatin1());
        QFile f(app.filePath("Dodud.dll"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(env);
    }
}

void TestStartup::writeLaunch(const QByteArray &text)
{
    // QFile does not create folders, so the path must exist before the open. Opening with
    // WriteOnly truncates, and an empty text leaves a file of zero bytes.
    QDir().mkpath(tempFolder());
    QFile f(launchPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Starts from the tester's own environment and replaces what would tie the child to it. An empty
// home means m_home; another path gives a separate user with a runtime folder, and so a lock, of
// its own.
QProcessEnvironment TestStartup::environment(const QString &home) const
{
    const QString homePath = home.isEmpty() ? m_home->path() : home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), homePath);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), homePath + QStringLiteral("/run"));
    // Taken out so that a value from the tester's session cannot reach the program.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    // The offscreen platform and the software renderer let the window open on a machine without
    // display or graphics driver.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return env;
}

// Runs the program to its end and returns its exit code, -1 if it did not start or had to be
// killed after timeoutMs, and -2 if it crashed. The output is set only when the program ended by
// itself.
int TestStartup::run(QString *output, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("glancer"), QStringList());
    if (!p.waitForStarted())
        return -1;
    // The stub answers on this thread's event loop while the program runs.
    QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, timeoutMs);
    // Still running after the wait means a timeout. The process is killed and reaped here, because
    // a QProcess must not be destroyed while its program runs.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *output = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    // The exit code means something only after a normal exit, so a crash gets its own value and
    // cannot pass for 0 or 1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

// Reads the whole log again about every 50 ms until the text is in it. The pause must be qWait()
// and not a plain sleep: it keeps the event loop going, on which the stub answers the program that
// is being waited for.
bool TestStartup::waitForLogLine(const QString &text, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (logText().contains(text))
            return true;
        QTest::qWait(50);
    }
    return false;
}

// Each row pairs a way to prepare the home with the console message it must cause. Qt Test fills
// this table before init() creates the home for a row, so the folder is not known yet and %1 holds
// its place.
void TestStartup::earlyExits_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("second instance") << "lock" << "glancer has already been running, please exit and run again.";
    QTest::newRow("no folder") << "nofolder" << "Dir: %1/ does not existed";
    QTest::newRow("no file") << "nofile" << "File: %1/courware.ini does not existed";
    QTest::newRow("unreadable") << "unreadable" << "Open file: %1/courware.ini failed.";
    QTest::newRow("zero bytes") << "empty" << "backData.length() < 1";
}

// Every row must end with exit code 0, its message on the console, no log file and no request at
// the stub: the program gives up before it touches anything.
void TestStartup::earlyExits()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    // The environment file is present in all rows, so the prepared launch state or the lock is the
    // only reason to exit.
    prepareProgram(true);
    // The row "nofolder" matches none of these branches and so keeps a home without the temp
    // folder.
    if (setup == QLatin1String("nofile"))
        QDir().mkpath(tempFolder());
    if (setup == QLatin1String("lock"))
        writeLaunch(fixture(QStringLiteral("courware.ini")));
    if (setup == QLatin1String("unreadable"))
        QDir().mkpath(launchPath()); // a folder cannot be read as a file
    if (setup == QLatin1String("empty"))
        writeLaunch(QByteArray());
    const QByteArray before = fixture(QStringLiteral("courware.ini"));

    // The lock is held by this test process, so it has to use the same runtime folder as the
    // child. The variable must be set before the lock object is made.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home->path() + QStringLiteral("/run")));
    SingleInstanceLock holder(QStringLiteral("glancer"));
    // Only this row takes the lock. The holder stays in scope to the end of the test, so the lock
    // is still held while the program runs.
    if (setup == QLatin1String("lock"))
        QVERIFY(holder.tryLock());

    QString out;
    QCOMPARE(run(&out), 0);
    // The message for the second instance has no place marker, and arg() would print a warning for
    // it.
    if (message.contains(QLatin1String("%1")))
        message = message.arg(tempFolder());
    QVERIFY2(out.contains(message), qPrintable(out));
    QVERIFY(!out.contains(QLatin1String("Begin to run")));
    QVERIFY(!QFile::exists(logPath()));
    QCOMPARE(m_stub->count(), 0);
    // The launch file belongs to the instance already running, so the one turned away must leave
    // it byte for byte as it was.
    if (setup == QLatin1String("lock")) {
        QFile launch(launchPath());
        QVERIFY(launch.open(QIODevice::ReadOnly));
        QCOMPARE(launch.readAll(), before);
    }
}

// SIGKILL leaves the first instance no chance to clean up, so the test shows that its lock does
// not outlive the process. The second start uses the same home and runtime folder.
void TestStartup::killedFirstInstanceDoesNotBlock()
{
    prepareProgram(true);
    writeLaunch(fixture(QStringLiteral("courware.ini")));
    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(m_app->filePath("glancer"), QStringList());
    QVERIFY(first.waitForStarted());
    // Once this line is logged the first instance is past the lock check; one that is turned away
    // never writes it, as earlyExits() shows.
    QVERIFY(waitForLogLine(QStringLiteral("Begin to run glancer.")));
    ::kill(pid_t(first.processId()), SIGKILL);
    QTRY_COMPARE(first.state(), QProcess::NotRunning);
    // Without this the line left by the first instance would satisfy the wait for the second at
    // once.
    QFile::remove(logPath());

    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(m_app->filePath("glancer"), QStringList());
    QVERIFY(second.waitForStarted());
    QVERIFY(waitForLogLine(QStringLiteral("Begin to run glancer.")));
    second.kill();
    second.waitForFinished();
}

// Unlike the early exits, a program without its environment file ends with 1. Two messages must
// name the full path of the file, and again no log may be left behind.
void TestStartup::missingEnvironmentFileExitsOne()
{
    prepareProgram(false);
    writeLaunch(fixture(QStringLiteral("courware.ini")));
    QString out;
    QCOMPARE(run(&out), 1);
    const QString path = m_app->filePath("Dodud.dll");
    QVERIFY2(out.contains(QString::fromUtf8("文件: %1, 不存在, 程序将退出.").arg(path)), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("LuHttpClient::getRunUrl file not exist, file: ") + path), qPrintable(out));
    QVERIFY(!QFile::exists(logPath()));
}

// Lets the program come up normally, kills it once the window line is logged, and then checks
// console, window geometry and log content.
void TestStartup::windowAndLog()
{
    prepareProgram(true);
    writeLaunch(fixture(QStringLiteral("courware-zh.ini")));
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("glancer"), QStringList());
    QVERIFY(p.waitForStarted());
    QVERIFY(waitForLogLine(QStringLiteral("main: previewer window ")));
    p.kill();
    p.waitForFinished();
    // Warnings reach the console only: the window's load leaves none of its own.
    const QString console = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // Messages about the embedded QML files carry a qrc:/ address, so the text must not occur at
    // all.
    QVERIFY2(!console.contains(QLatin1String("qrc:/")), qPrintable(console));
    const QString log = logText();
    QVERIFY2(log.contains(QStringLiteral("============================================= Begin to run glancer.")), qPrintable(log));
    // 0.7 of the screen width wide, that width x 655/966 high, centred.
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("main: previewer window (\\d+) x (\\d+) at (-?\\d+),(-?\\d+) on (\\d+) x (\\d+)")).match(log);
    QVERIFY2(m.hasMatch(), qPrintable(log));
    const int sw = m.captured(5).toInt(), sh = m.captured(6).toInt();
    // Each step cuts off the fraction, and the height comes from the width already cut. On a
    // screen of 1920 x 1080 the width is 1344, the height 880320 / 966 = 911, and the window sits
    // at 288,84.
    const int w = int(sw * 0.7), h = int(w * 655 / 966);
    QCOMPARE(m.captured(1).toInt(), w);
    QCOMPARE(m.captured(2).toInt(), h);
    QCOMPARE(m.captured(3).toInt(), (sw - w) / 2);
    QCOMPARE(m.captured(4).toInt(), (sh - h) / 2);
    // Logs are uploaded to a server, as serverListAndEarlierLog() shows, so neither the token nor
    // the password text may get into them.
    QVERIFY(!log.contains(QLatin1String("TOKEN-GLANCER-556677")));
    QVERIFY(!log.contains(QLatin1String("MD5PWD-0123456789ABCDEF")));
}

void TestStartup::unusableLaunchFileIsLogged_data()
{
    // The shared helper builds the rows from this launch file.
    unusable_launch::addRows(fixture(QStringLiteral("courware-zh.ini")));
}

// The window still opens; the log says why it is empty.
void TestStartup::unusableLaunchFileIsLogged()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, bytes);
    QFETCH(QString, problem);
    prepareProgram(true);
    // Creates the temp folder and an empty file first; the helper then puts the unusable content
    // of the row at the same path.
    writeLaunch(QByteArray());
    QVERIFY(unusable_launch::write(launchPath(), text, bytes));
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("glancer"), QStringList());
    QVERIFY(p.waitForStarted());
    QVERIFY2(waitForLogLine(QStringLiteral("main: previewer window ")), qPrintable(logText()));
    p.kill();
    p.waitForFinished();
    QVERIFY2(unusable_launch::logged(logText(), problem), qPrintable(logText()));
}

// Covers two things done at start: fetching the server list, and uploading the log left by an
// earlier run before a new one takes its place.
void TestStartup::serverListAndEarlierLog()
{
    const QString listPath = QStringLiteral("/v2.4/app/netWork/getIPList");
    m_stub->setJson(listPath, R"({"result":"success","data":[{"ip":"127.0.0.7","port":5122,"udpPort":5120}]})");
    m_stub->setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"SUCCESS"})");
    prepareProgram(true);
    writeLaunch(fixture(QStringLiteral("courware.ini")));
    // Has to follow writeLaunch(), which creates the folder. The program is expected to remove
    // this file, as checked after the run.
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("stuconfig.ini"), tempFolder() + QStringLiteral("/stuconfig.ini")));
    {
        // The block closes the file, and so flushes it, before the program starts and looks for
        // it.
        QFile earlier(logPath());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("glancer"), QStringList());
    QVERIFY(p.waitForStarted());
    // The request and the window line are both awaited before the kill, so the checks below do not
    // depend on which comes first.
    QVERIFY(m_stub->waitForRequests(listPath, 1, 15000));
    QVERIFY(waitForLogLine(QStringLiteral("main: previewer window ")));
    p.kill();
    p.waitForFinished();

    QVERIFY(!QFile::exists(tempFolder() + QStringLiteral("/stuconfig.ini")));
    const HttpStub::Request list = m_stub->lastRequest(listPath);
    QCOMPARE(list.param(QStringLiteral("userType")), QStringLiteral("STU"));
    QCOMPARE(list.param(QStringLiteral("apiVersion")), QStringLiteral("3"));
    QVERIFY(list.signValid);
    // Just one upload, and its content is the earlier text only: the log of the current run is not
    // sent at start.
    QCOMPARE(m_stub->count(QStringLiteral("/v2.4/log/logUpload")), 1);
    const HttpStub::Request upload = m_stub->lastRequest(QStringLiteral("/v2.4/log/logUpload"));
    QCOMPARE(upload.param(QStringLiteral("lessonId")), QStringLiteral("1234_mei"));
    QCOMPARE(upload.partBody("multipartFile"), QByteArray("earlier run\n"));
    const QString log = logText();
    // The new run began an empty log instead of appending to the old one, although both have the
    // same name on the same day.
    QVERIFY(!log.contains(QLatin1String("earlier run")));
    QVERIFY(!log.contains(QLatin1String("TOKEN-GLANCER-556677")));
    QVERIFY(!log.contains(QLatin1String("MD5PWD-0123456789ABCDEF")));
}

void TestStartup::recordingVersionChoosesTheLayout_data()
{
    QTest::addColumn<QByteArray>("trail");
    QTest::addColumn<bool>("old");
    // The version line is the only difference between the two recordings; it alone decides the
    // aspect.
    QTest::newRow("recorded by the old version: 16:10") << QByteArray("version:2.3.2\n{2002:1}#{\"domain\":\"draw\"}\n") << true;
    QTest::newRow("no version line: 16:9") << QByteArray("{2002:1}#{\"domain\":\"draw\"}\n") << false;
}

// The stub hands out the address of a recording it serves itself, and the test compares the layout
// the program logs with one computed here for the same screen and aspect.
void TestStartup::recordingVersionChoosesTheLayout()
{
    QFETCH(QByteArray, trail);
    QFETCH(bool, old);
    HttpStub::Reply file;
    file.body = trail;
    m_stub->setReply(QStringLiteral("/trails/lesson.txt"), file);
    m_stub->setJson(QStringLiteral("/v2.4/lesson/getTrailUrl"),
                    QStringLiteral("{\"result\":\"success\",\"data\":\"%1\"}").arg(m_stub->url(QStringLiteral("/trails/lesson.txt"))).toUtf8());
    prepareProgram(true);
    writeLaunch(fixture(QStringLiteral("courware-zh.ini")));
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("glancer"), QStringList());
    QVERIFY(p.waitForStarted());
    QVERIFY(waitForLogLine(QStringLiteral("main: previewer window ")));
    p.kill();
    p.waitForFinished();
    // The start-up reads the recording for its layout; the window reads it
    // again for the board.
    QVERIFY(m_stub->count(QStringLiteral("/trails/lesson.txt")) >= 1);
    const HttpStub::Request ask = m_stub->lastRequest(QStringLiteral("/v2.4/lesson/getTrailUrl"));
    QVERIFY(ask.signValid);
    // This launch file makes the user a teacher; the one used in serverListAndEarlierLog() gives
    // STU.
    QCOMPARE(ask.param(QStringLiteral("userType")), QStringLiteral("TEA"));

    const QString log = logText();
    const QRegularExpressionMatch screen
        = QRegularExpression(QStringLiteral("main: previewer window \\d+ x \\d+ at -?\\d+,-?\\d+ on (\\d+) x (\\d+)")).match(log);
    QVERIFY2(screen.hasMatch(), qPrintable(log));
    // The screen size is taken from the program's own log, so the expected heights hold for
    // whatever size the offscreen platform reports.
    const PreviewerLayout layout = PreviewerLayout::compute(screen.captured(1).toInt(), screen.captured(2).toInt(), old);
    const QString expected = QStringLiteral("main: currentIsOldVersion %1, fullHeight %2, midHeight %3")
                                 .arg(QLatin1String(old ? "true" : "false")).arg(layout.value(QStringLiteral("fullHeight")).toDouble()).arg(layout.value(QStringLiteral("midHeight")).toDouble());
    QVERIFY2(log.contains(expected), qPrintable(expected + "\n" + log));
    // The two aspects give different boards on the same screen.
    const PreviewerLayout other = PreviewerLayout::compute(screen.captured(1).toInt(), screen.captured(2).toInt(), !old);
    // If both aspects gave the same height, the comparison above would prove nothing about the
    // choice.
    QVERIFY(other.boardMidHeight != layout.boardMidHeight);
}

// The board's own way out, reached as a view reaches it: the test's probe
// plug-in, loaded into the unchanged program by Qt's generic plug-in hook,
// calls the board's invokables named in a file. With the link up at the line
// server and the class started by the server, `temporaryExitWidget` uploads
// this run's log, sends the control exitRoom and ends this process with 0,
// while another user's glancer (its own home, runtime folder and lock) runs on.
void TestStartup::temporaryExitUploadsTheLogAndEndsOnlyItself()
{
    const QString logUpload = QStringLiteral("/v2.4/log/logUpload");
    m_stub->setJson(logUpload, R"({"result":"SUCCESS"})");
    LineServerStub line;
    line.setAcknowledge(true);
    line.setRoom(QStringLiteral("7001"), {QStringList()}, {QStringLiteral("7001")});
    QVERIFY(line.start());

    prepareProgram(true);
    QByteArray launch = fixture(QStringLiteral("courware.ini"));
    // Points the program at the line stub's ports. The search text must match the launch file
    // exactly, quotes included, since replace() changes nothing when it finds no match.
    launch.replace("\"port\":\"5122\"", "\"port\":\"" + QByteArray::number(line.tcpPort()) + '"');
    launch.replace("\"udpPort\":\"5120\"", "\"udpPort\":\"" + QByteArray::number(line.udpPort()) + '"');
    writeLaunch(launch);

    // Another user's previewer on the same machine.
    QTemporaryDir otherHome, otherApp;
    QDir().mkpath(otherHome.filePath(QStringLiteral("run")));
    QFile::setPermissions(otherHome.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir().mkpath(otherHome.filePath(QStringLiteral("Documents/Lumo/temp"))));
    {
        QFile f(otherHome.filePath(QStringLiteral("Documents/Lumo/temp/courware.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(fixture(QStringLiteral("courware-zh.ini"))) > 0);
    }
    // Both programs get the same HTTP stub, so its counters add up the requests of the two.
    prepareProgram(true, otherApp.path());
    QProcess other;
    other.setProcessEnvironment(environment(otherHome.path()));
    // readAll() returns only standard output; merging brings in the messages written to standard
    // error.
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(otherApp.filePath(QStringLiteral("glancer")), QStringList());
    QVERIFY(other.waitForStarted());

    const QString calls = m_home->filePath(QStringLiteral("probe-calls"));
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(LUMO_BIN_DIR "/plugins"));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("boardprobe"));
    env.insert(QStringLiteral("BOARD_PROBE_CALLS"), calls);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_app->filePath(QStringLiteral("glancer")), QStringList());
    QVERIFY(p.waitForStarted());
    // A failing QVERIFY returns from the test at once, so the processes are stopped by a
    // destructor. The guards are declared after both QProcess objects and are therefore destroyed
    // before them.
    struct End
    {
        QProcess &p;
        ~End()
        {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished();
            }
        }
    } endFirst{p}, endOther{other};
    QByteArray out, otherOut;
    // Appends one name per line for the probe. The size must grow by the name plus its newline,
    // and the file is closed on return, so the line is on disk when the next step waits for its
    // effect.
    auto call = [&](const QByteArray &name) {
        QFile f(calls);
        return f.open(QIODevice::Append) && f.write(name + '\n') == name.size() + 1;
    };

    // readAll() empties the buffer, so the pieces are gathered in out. A text split over two reads
    // is still found, and later checks see the whole output.
    QVERIFY2(QTest::qWaitFor([&] { out += p.readAll(); return out.contains("probe: watching"); }, 20000), out.constData());
    QVERIFY(waitForLogLine(QStringLiteral("main: previewer window "), 30000));
    QVERIFY2(QTest::qWaitFor([&] { otherOut += other.readAll(); return otherOut.contains("main: previewer window"); }, 30000),
             otherOut.right(2000).constData());

    // The network view's line choice: the link comes up and the room is entered.
    QVERIFY(call("setChangeOldIpToNew"));
    QVERIFY2(QTest::qWaitFor([&] { return !line.textsWith(QStringLiteral("\"command\":\"onlineState\"")).isEmpty(); }, 20000),
             qPrintable(line.texts().join(QLatin1Char('\n'))));
    // The server starts the class; its acknowledgement shows that the program has read it.
    QVERIFY(line.pushLine(LineServerStub::serverLine(QStringLiteral("100"), QStringLiteral("0"), QDateTime::currentMSecsSinceEpoch(),
                                                     QStringLiteral("{\"domain\":\"server\",\"command\":\"startClass\","
                                                                    "\"content\":{\"totalTime\":\"0\"}}"))));
    QVERIFY(QTest::qWaitFor([&] { return !line.textsWith(QStringLiteral("\"currentIndex\":\"100\"")).isEmpty(); }, 10000));

    // Taken as a base because the count may already include uploads from the start of either
    // program.
    const int uploadsBefore = m_stub->count(logUpload);
    QVERIFY(call("temporaryExitWidget"));
    QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
    out += p.readAll();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // It ended inside the call.
    QVERIFY2(out.contains("probe: calling temporaryExitWidget"), out.right(2000).constData());
    // The probe's line before the call is there, but the one that starts with the bare name is
    // not, so control never came back from the call.
    QVERIFY(!out.contains("probe: temporaryExitWidget "));

    // This run's log, under the lesson id and the user's name.
    QCOMPARE(m_stub->count(logUpload), uploadsBefore + 1);
    const HttpStub::Request upload = m_stub->lastRequest(logUpload);
    QCOMPARE(upload.param(QStringLiteral("lessonId")), QStringLiteral("1234_mei"));
    QVERIFY(upload.partBody("multipartFile").contains("Begin to run glancer."));
    QVERIFY(!upload.partBody("multipartFile").contains("TOKEN-GLANCER-556677"));
    // Written before the end; the stand-in reads it on this loop.
    QVERIFY(QTest::qWaitFor([&] { return !line.textsWith(QStringLiteral("exitRoom")).isEmpty(); }, 5000));
    const QStringList exits = line.textsWith(QStringLiteral("exitRoom"));
    // Exactly one exitRoom may go out, so leaving is not announced twice.
    QCOMPARE(exits.size(), 1);
    QVERIFY2(exits.first().startsWith(QLatin1String("0#SYSTEM{\"command\":\"exitRoom\",\"domain\":\"control\"")),
             qPrintable(exits.first()));

    // Gives the other program time to go down if the exit had reached it too; the wait also lets
    // QProcess notice a change of state.
    QTest::qWait(500);
    QCOMPARE(other.state(), QProcess::Running);
}

// The macro supplies the application object and event loop on which the stubs answer. The moc file
// is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
