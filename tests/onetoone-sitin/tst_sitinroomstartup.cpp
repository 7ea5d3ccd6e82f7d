// Starts the built sit-in classroom in a throw-away home and program folder.
#include "HttpStub.h"
#include "LaunchRecorderFolder.h"
#include "SingleInstanceLock.h"
#include "UnusableLaunch.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {
// The launch file's text: two JSON objects joined by "###", the lesson first and the link's values
// after it. Tests rely on single values in it. Lesson 7001 and user "obs" come back as "7001_obs"
// in the log upload, and the token and the MD5Pwd text are searched for in the output, so a change
// here must be followed there.
const char kLaunch[] =
    "{\"code\":0,\"data\":{\"lessonId\":7001,\"startTime\":\"2026-12-16 10:00:00\",\"endTime\":\"2026-12-16 10:45:00\","
    "\"title_short\":\"7001 10:00-10:45 Maths\",\"teacher\":{\"teacherId\":501,\"realName\":\"T\"},"
    "\"student\":[{\"id\":8001,\"realName\":\"S\",\"type\":\"A\"}]}}"
    "###{\"address\":\"127.0.0.1\",\"port\":\"1\",\"udpPort\":\"1\",\"apiVersion\":\"2.5\",\"appVersion\":\"2.4.001\","
    "\"token\":\"SECRET-TOKEN-42\",\"id\":\"900101\",\"userName\":\"obs\",\"lessonType\":\"O2O\","
    "\"MD5Pwd\":\"0123456789ABCDEF0123456789ABCDEF\"}";
// startToWindow() waits for this exact text in the program's output. If the program words the line
// differently, the wait runs its full 30 seconds and the test fails.
const QString kWindowShown = QStringLiteral("main: sitinroom window shown");
}

// Qt Test calls init() and cleanup() around each data row, so a row starts with a new home,
// program folder and stub. A test then fills the program folder with prepareProgram(), writes the
// launch file, and starts the program with run() when it should end by itself or with
// startToWindow() when it should stay.
class TestSitinroomStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void earlyExits_data();
    void earlyExits();
    void secondInstance();
    void missingEnvironmentFile();
    void startsWithLogAndProcessServer();
    void uploadsTheDaysEarlierLog();
    void processServerOfAnotherFolderRunsOn();
    void noProcessServerProgram();
    void unusableLaunchFileIsLogged_data();
    void unusableLaunchFileIsLogged();

private:
    // The flags leave out one piece at a time, so a test can see how the program starts without
    // its environment file or without the process server.
    void prepareProgram(bool withEnvironment = true, bool withServer = true);
    // The program finds this folder only because environment() sets HOME to the same temporary
    // home; the two must change together.
    QString tempFolder() const { return m_home->path() + QStringLiteral("/Documents/Lumo/temp"); }
    QString launchPath() const { return tempFolder() + QStringLiteral("/stutempattend.ini"); }
    void writeLaunch(const QByteArray &text);
    QProcessEnvironment environment() const;
    // Runs until it ends or the time is up; -1 when it was still running.
    int run(QString *output, int timeoutMs = 30000);
    // Starts it, waits for its window, and leaves it running.
    bool startToWindow(QProcess *p, QString *output);

    // Replaced by the next init(), not by cleanup(), so the home is still there when cleanup()
    // ends the recorded processes.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<LaunchRecorderFolder> m_app;
    std::unique_ptr<HttpStub> m_stub;
};

void TestSitinroomStartup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<LaunchRecorderFolder>(QStringLiteral(LUMO_BIN_DIR));
    m_stub = std::make_unique<HttpStub>();
    // A failed check inside init() makes Qt Test skip the test function, so no test runs without
    // its stub.
    QVERIFY(m_stub->start());
    // The reply has to be in place before the program starts, since it asks for this list on its
    // way to the window.
    m_stub->setJson(QStringLiteral("/v2.4/app/netWork/getIPList"), R"({"data":[{"ip":"127.0.0.1","port":"1","udpPort":"1"}]})");
    QDir().mkpath(m_home->path() + QStringLiteral("/run"));
    // The XDG specification asks for a runtime folder that its owner alone can enter. Qt can print
    // a warning for other modes, and earlyExits() accepts just one line on standard error.
    QFile::setPermissions(m_home->path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set in the test's own process too, so that code running here and recorders started with
    // startDetached(), which inherit this environment, use the same runtime folder as the program.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home->path() + QStringLiteral("/run")));
}

void TestSitinroomStartup::cleanup()
{
    // Process servers outlive the classroom that started them, so they are ended while the folder
    // object that tracks them still exists.
    m_app->endAll();
    m_app.reset();
}

// Fills the program folder for one test. A failed check marks the test as failed but returns from
// this helper only; the calling test goes on.
void TestSitinroomStartup::prepareProgram(bool withEnvironment, bool withServer)
{
    QVERIFY(m_app->addFromBin(QStringLiteral("sitinroom")));
    QVERIFY(m_app->addFromBin(QStringLiteral("lumo.ini")));
    // The recorder takes the process server's name and notes the pid and arguments of its starts,
    // which tests read back through records().
    if (withServer)
        QVERIFY(m_app->addRecorder(QStringLiteral("lumoPrcSvr")));
    if (withEnvironment)
        QVERIFY(m_app->writeFile(QStringLiteral("Dodud.dll"),
                                 QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\nformal=127.0.0.1:1\n")
                                     .arg(m_stub->port())
                                     .toUtf8()));
}

// Creates the folder as well, so tests for a missing folder or file must not call it. Empty text
// still leaves a file of 0 bytes, which is a different case from no file.
void TestSitinroomStartup::writeLaunch(const QByteArray &text)
{
    QDir().mkpath(tempFolder());
    QFile f(launchPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    // Setting the mode outright keeps it independent of the umask the tests run under.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// Starts from the system's environment so that library and search paths still work, then overrides
// what ties the program to the real user or to a screen.
QProcessEnvironment TestSitinroomStartup::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path() + QStringLiteral("/run"));
    // An inherited value could name a Documents folder outside the temporary home, away from the
    // launch file.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    // The offscreen platform and the software renderer let the window open without a display or a
    // graphics driver.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return env;
}

// Returns the exit code, -1 when the program did not start or ran out of time, and -2 when it
// crashed; output stays untouched on -1. waitForFinished() runs no event loop here, so this suits
// runs that end before they need an answer from this process.
int TestSitinroomStartup::run(QString *output, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("sitinroom"), QStringList());
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    // Standard error only: that is where lines before the log go.
    *output = QString::fromUtf8(p.readAllStandardError());
    // A crash gets a negative value because exit codes on Unix lie between 0 and 255, so the two
    // cannot be confused.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

// Returns false when the program fails to start, ends early or shows no window within 30 seconds.
// What was read stays in output for the failure message, and stopping the process is left to the
// caller.
bool TestSitinroomStartup::startToWindow(QProcess *p, QString *output)
{
    p->setProcessEnvironment(environment());
    // With both channels in one, the window's line is found whichever of them carries it.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(m_app->filePath("sitinroom"), QStringList());
    if (!p->waitForStarted())
        return false;
    QElapsedTimer t;
    t.start();
    // The stand-ins of this process answer meanwhile.
    while (!output->contains(kWindowShown) && p->state() == QProcess::Running && t.elapsed() < 30000) {
        // Two short waits take turns: the first serves requests to the stub, the second collects
        // output. A long wait in either would hold up the other.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p->waitForReadyRead(20);
        *output += QString::fromUtf8(p->readAll());
    }
    // Asks the text again because the loop also ends on an exit or a timeout, and the last pass
    // may still have brought the line.
    return output->contains(kWindowShown);
}

// Qt Test calls this before init(), when the row's home does not exist yet. The messages therefore
// carry %1, which the test replaces with the real folder.
void TestSitinroomStartup::earlyExits_data()
{
    QTest::addColumn<int>("setup"); // 0 no folder, 1 no file, 2 unreadable, 3 empty
    QTest::addColumn<QString>("message");
    QTest::newRow("no launch folder") << 0 << "Dir: %1/ does not existed";
    QTest::newRow("no launch file") << 1 << "File: %1/stutempattend.ini does not existed";
    QTest::newRow("unreadable launch file") << 2 << "Open file: %1/stutempattend.ini failed.";
    QTest::newRow("empty launch file") << 3 << "backData.length() < 1";
}

void TestSitinroomStartup::earlyExits()
{
    QFETCH(int, setup);
    QFETCH(QString, message);
    // File modes do not hold root back, so the program would read the file and go on instead of
    // ending.
    if (setup == 2 && ::geteuid() == 0)
        QSKIP("root reads a file of mode 0000");
    prepareProgram();
    if (setup >= 1)
        QDir().mkpath(tempFolder());
    // The text goes in first and the mode is removed last: a file without any permission could not
    // be opened for writing, and writeLaunch() sets a mode of its own.
    if (setup == 2) {
        writeLaunch(kLaunch);
        QFile::setPermissions(launchPath(), QFileDevice::Permissions());
    }
    if (setup == 3)
        writeLaunch(QByteArray());
    const QByteArray before = [&] { QFile f(launchPath()); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }();
    QString out;
    QCOMPARE(run(&out), 0);
    // The row for the empty file has no %1, and arg() on such a text would print a warning.
    if (message.contains(QLatin1String("%1")))
        message = message.arg(tempFolder());
    QVERIFY2(out.contains(message), qPrintable(out));
    // Trimming removes the final line break, so "text\n" counts as 1 and not 2. Empty output would
    // count as 1 too, but the check before has already ruled that out.
    QCOMPARE(out.trimmed().split('\n').size(), 1);
    // No log and no process server before the launch data is known.
    QVERIFY(QDir(m_app->path()).entryList({QStringLiteral("sitinroom_*.log")}).isEmpty());
    QVERIFY(m_app->records(QStringLiteral("lumoPrcSvr")).isEmpty());
    if (setup == 3)
        QCOMPARE(QFileInfo(launchPath()).size(), qint64(0));
    Q_UNUSED(before)
}

// The second start shares home, runtime folder and program folder with the first, has to give way
// with exit code 0, and must leave the first one running.
void TestSitinroomStartup::secondInstance()
{
    prepareProgram();
    writeLaunch(kLaunch);
    QProcess first;
    QString firstOut;
    QVERIFY2(startToWindow(&first, &firstOut), qPrintable(firstOut));

    QString out;
    QCOMPARE(run(&out), 0);
    QVERIFY2(out.contains(QStringLiteral("sitinroom has already been running, please exit and run again.")), qPrintable(out));
    QCOMPARE(first.state(), QProcess::Running);

    // A killed first instance leaves nothing that blocks the next start.
    ::kill(pid_t(first.processId()), SIGKILL);
    // Waits until the killed process is really gone, so that the next start does not meet it.
    first.waitForFinished();
    QProcess next;
    QString nextOut;
    QVERIFY2(startToWindow(&next, &nextOut), qPrintable(nextOut));
    next.kill();
    next.waitForFinished();
}

void TestSitinroomStartup::missingEnvironmentFile()
{
    prepareProgram(false);
    writeLaunch(kLaunch);
    QString out;
    // This failure gives exit code 1, while the early exits over the launch file give 0.
    QCOMPARE(run(&out), 1);
    const QString path = m_app->filePath(QStringLiteral("Dodud.dll"));
    QVERIFY2(out.contains(QString::fromUtf8("文件: %1, 不存在, 程序将退出.").arg(path)), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("datamodel getRunUrl file not exist, file: ") + path), qPrintable(out));
}

void TestSitinroomStartup::startsWithLogAndProcessServer()
{
    prepareProgram();
    writeLaunch(kLaunch);
    // A process server of this folder already runs: it is ended and a new one started.
    QVERIFY(QProcess::startDetached(m_app->filePath(QStringLiteral("lumoPrcSvr")), {}, m_app->path()));
    // The recorder writes its record some time after startDetached() returns; without this wait
    // first() could be called on an empty list.
    QVERIFY(m_app->waitForRecords(QStringLiteral("lumoPrcSvr"), 1));
    const qint64 earlier = m_app->records(QStringLiteral("lumoPrcSvr")).first().value("pid").toVariant().toLongLong();

    QProcess p;
    QString out;
    QVERIFY2(startToWindow(&p, &out), qPrintable(out));
    // Records add up: one from the server started above and one from the server the classroom
    // starts. The second record, together with the missing earlier pid, shows a replacement.
    QVERIFY(m_app->waitForRecords(QStringLiteral("lumoPrcSvr"), 2));
    QVERIFY(!m_app->runningPids(QStringLiteral("lumoPrcSvr")).contains(earlier));
    QCOMPARE(m_app->records(QStringLiteral("lumoPrcSvr")).last().value("arguments").toArray().size(), 0);
    QCOMPARE(m_stub->count(QStringLiteral("/v2.4/app/netWork/getIPList")), 1);

    p.kill();
    p.waitForFinished();
    // Collects what was printed after the window opened, so the searches for the token below cover
    // the whole run.
    out += QString::fromUtf8(p.readAll());
    // The new process server outlives the classroom.
    QCOMPARE(m_app->runningPids(QStringLiteral("lumoPrcSvr")).size(), 1);
    QVERIFY2(out.contains(QStringLiteral("lumoPrcSvr::runPath: ") + m_app->filePath(QStringLiteral("lumoPrcSvr"))), qPrintable(out));

    const QString logPath = m_app->filePath(QStringLiteral("sitinroom_%1.log").arg(QDate::currentDate().toString("yyyy-MM-dd")));
    QFile f(logPath);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(logPath));
    const QString log = QString::fromUtf8(f.readAll());
    // Compares the end of the first line only, which leaves room for a prefix in front of the
    // text.
    QVERIFY2(log.section('\n', 0, 0).endsWith(QStringLiteral("============================================= Begin to run sitinroom.")),
             qPrintable(log));
    // Lines from before the handler stayed on standard error.
    QVERIFY(!log.contains(QStringLiteral("datamodel getRunUrl")));
    // The failure message is a fixed text; printing the output here, as other checks do, would
    // show the token.
    QVERIFY2(!(log + out).contains(QStringLiteral("SECRET-TOKEN-42")), "the token reached the output");
    QVERIFY(!(log + out).contains(QStringLiteral("0123456789ABCDEF0123456789ABCDEF")));
    // The launch file stays as the home application wrote it.
    QFile launch(launchPath());
    QVERIFY(launch.open(QIODevice::ReadOnly));
    QCOMPARE(launch.readAll(), QByteArray(kLaunch));
}

// An earlier run of the day left its log: it reaches the platform's log
// service before the new run writes to that file.
void TestSitinroomStartup::uploadsTheDaysEarlierLog()
{
    m_stub->setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"success"})");
    prepareProgram();
    writeLaunch(kLaunch);
    const QString logPath = m_app->filePath(QStringLiteral("sitinroom_%1.log").arg(QDate::currentDate().toString("yyyy-MM-dd")));
    {
        // The inner block closes the file before the program starts, so the text is on disk when
        // the program looks for it.
        QFile earlier(logPath);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    QProcess p;
    QString out;
    QVERIFY2(startToWindow(&p, &out), qPrintable(out));
    // The upload may arrive after the window is shown. The macro keeps the event loop running
    // while it waits, so requests can still be served.
    QTRY_COMPARE(m_stub->count(QStringLiteral("/v2.4/log/logUpload")), 1);
    const HttpStub::Request upload = m_stub->lastRequest(QStringLiteral("/v2.4/log/logUpload"));
    QVERIFY(upload.partBody("multipartFile").contains("earlier run"));
    // Lesson id and user name from kLaunch joined by an underscore: 7001 and obs give 7001_obs.
    QCOMPARE(upload.param(QStringLiteral("lessonId")), QStringLiteral("7001_obs"));
    QCOMPARE(upload.param(QStringLiteral("token")), QStringLiteral("SECRET-TOKEN-42"));
    QVERIFY(upload.signValid);
    p.kill();
    p.waitForFinished();
    out += QString::fromUtf8(p.readAll());
    // Three slashes would mean that an address was put together with an empty host.
    QVERIFY2(!out.contains(QLatin1String("http:///")), qPrintable(out));
    QFile f(logPath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The new run starts the day's file afresh instead of adding to it, so the earlier text is
    // left in the upload alone.
    QVERIFY(!f.readAll().contains("earlier run"));
}

// Two servers of the same name run from different folders. The classroom may end the one in its
// own folder, so the program's path has to decide and not its name.
void TestSitinroomStartup::processServerOfAnotherFolderRunsOn()
{
    LaunchRecorderFolder other{QStringLiteral(LUMO_BIN_DIR)};
    QVERIFY(other.addRecorder(QStringLiteral("lumoPrcSvr")));
    QVERIFY(QProcess::startDetached(other.filePath(QStringLiteral("lumoPrcSvr")), {}, other.path()));
    QVERIFY(other.waitForRecords(QStringLiteral("lumoPrcSvr"), 1));

    prepareProgram();
    writeLaunch(kLaunch);
    QProcess p;
    QString out;
    QVERIFY2(startToWindow(&p, &out), qPrintable(out));
    QVERIFY(m_app->waitForRecords(QStringLiteral("lumoPrcSvr"), 1));
    QCOMPARE(other.runningPids(QStringLiteral("lumoPrcSvr")).size(), 1);
    p.kill();
    p.waitForFinished();
    // cleanup() knows m_app only, so this folder's server is ended here.
    other.endAll();
}

// A missing process server does not stop the start: the window opens, and the path that was tried
// is still in the output.
void TestSitinroomStartup::noProcessServerProgram()
{
    prepareProgram(true, false);
    writeLaunch(kLaunch);
    QProcess p;
    QString out;
    QVERIFY2(startToWindow(&p, &out), qPrintable(out));
    QVERIFY(out.contains(QStringLiteral("lumoPrcSvr::runPath:")));
    p.kill();
    p.waitForFinished();
}

void TestSitinroomStartup::unusableLaunchFileIsLogged_data()
{
    unusable_launch::addRows(kLaunch);
}

// The window still opens; the log says why it is empty.
void TestSitinroomStartup::unusableLaunchFileIsLogged()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, bytes);
    QFETCH(QString, problem);
    prepareProgram();
    // Creates the folder and the file first, so that the helper below has a place to write the
    // row's unusable content.
    writeLaunch(QByteArray());
    QVERIFY(unusable_launch::write(launchPath(), text, bytes));
    QProcess p;
    QString out;
    QVERIFY2(startToWindow(&p, &out), qPrintable(out));
    p.kill();
    p.waitForFinished();
    QFile f(m_app->filePath(QStringLiteral("sitinroom_%1.log").arg(QDate::currentDate().toString("yyyy-MM-dd"))));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    QVERIFY2(unusable_launch::logged(log, problem), qPrintable(log));
}

// No QGuiApplication is needed here, as the windows belong to the child processes.
QTEST_GUILESS_MAIN(TestSitinroomStartup)
#include "tst_sitinroomstartup.moc"
