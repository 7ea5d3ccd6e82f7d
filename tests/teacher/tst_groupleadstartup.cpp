// Starts the built teacher classroom in a throw-away home and program folder,
// its launch file written by the teacher-host stand-in.
#include "HttpStub.h"
#include "SingleInstanceLock.h"
#include "UnusableLaunch.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Requested by the program during start-up. One test counts and answers these requests, another
// leaves them unanswered to show that the window doesn't wait for the reply.
const QString kListPath = QStringLiteral("/marketing/app/api/t/agora/ip/list");
// Has to equal the token in launch/valid.ini, since the request's X-AUTH-TOKEN header is compared
// with it.
const char kToken[] = "TEACHER-TOKEN-77";
// Searched for only to show that it is absent, so a new digest in the fixture has to be copied
// here by hand; no check would fail to point it out.
const char kDigest[] = "0123456789ABCDEF0123456789ABCDEF";

QString fixture(const QString &name)
{
    return QStringLiteral(LUMO_FIXTURES_DIR "/teacher/") + name;
}
}

// Each test runs the real program as a child process and judges it from outside: exit code,
// output, log file and the requests that reach a local stub. prepareProgram lays out the program
// folder, writeLaunch the launch file, then start or run launches it. Both folders are new for
// each data row, so nothing carries over between rows.
class TestGroupleadStartup : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init();
    void earlyExits_data();
    void earlyExits();
    void missingEnvironmentFileExitsOne();
    void startsAgainstStubAndAgainAfterKill();
    void windowUpOnBadInput_data();
    void windowUpOnBadInput();
    void numbersOutOfRangeReadAsNone();
    void unusableLaunchFileIsLogged_data();
    void unusableLaunchFileIsLogged();

private:
    // The defaults name port 1 of the loopback address, so a test without a stub never turns to a
    // real server.
    void prepareProgram(bool withEnvironment, const QString &apiBase = QStringLiteral("127.0.0.1:1/v2.4"),
                        const QString &miniUrl = QStringLiteral("http://127.0.0.1:1"));
    // Has to match the documents folder the programs work out from HOME; writeLaunchFile checks
    // this against the path the host prints.
    QString tempFolder() const { return m_home->path() + QStringLiteral("/Documents/Lumo/temp"); }
    QString launchPath() const { return tempFolder() + QStringLiteral("/miniTemp.ini"); }
    // Through the teacher-host stand-in, as the demo writes it.
    void writeLaunch(const QString &fixtureName);
    void writeLaunchFile(const QString &path);
    QProcessEnvironment environment() const;
    // Returns the exit code, -1 if the program did not start or did not end in time, or -2 if it
    // crashed. The output is filled in only when the program has ended.
    int run(QString *output, int timeoutMs = 30000);
    QString logPath() const
    {
        return m_app->filePath(QStringLiteral("grouplead_%1.log").arg(QDate::currentDate().toString("yyyy-MM-dd")));
    }
    // Gives an empty text while there is no log yet, so the waits that poll it simply go on.
    QString readLog() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Merges standard error into standard output, so one readAll gives everything printed. True
    // means only that the process runs; the window is awaited through the log.
    bool start(QProcess &p) const
    {
        p.setProcessEnvironment(environment());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(m_app->filePath("grouplead"), QStringList());
        return p.waitForStarted();
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_app;
};

void TestGroupleadStartup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<QTemporaryDir>();
    const QString run = m_home->path() + QStringLiteral("/run");
    QDir().mkpath(run);
    // XDG_RUNTIME_DIR is required to belong to its user with access for nobody else.
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Works on a copy because the log, the environment file and the plug-ins all lie beside the
// program. Tests can then add or leave out such files without touching the build folder.
void TestGroupleadStartup::prepareProgram(bool withEnvironment, const QString &apiBase, const QString &miniUrl)
{
    const QString bin = QStringLiteral(LUMO_BIN_DIR);
    QVERIFY(QFile::copy(bin + "/grouplead", m_app->filePath("grouplead")));
    QFile::setPermissions(m_app->filePath("grouplead"), QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFile::copy(bin + "/lumo.ini", m_app->filePath("lumo.ini")));
    if (withEnvironment) {
        // Plain INI text in spite of its suffix. Without this file the program ends with code 1.
        QFile env(m_app->filePath("Dodud.dll"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=%1\n[Study]\nformal=127.0.0.1:1\n"
                                 "[DoviReraz]\nminiUrl=%2\nminiH5=%2\n")
                      .arg(apiBase, miniUrl)
                      .toUtf8());
    }
}

void TestGroupleadStartup::writeLaunch(const QString &fixtureName)
{
    writeLaunchFile(fixture(fixtureName));
}

void TestGroupleadStartup::writeLaunchFile(const QString &path)
{
    QProcess host;
    // The same environment as the program gets, so that the host writes into the throw-away home
    // where the program will look.
    host.setProcessEnvironment(environment());
    host.start(QStringLiteral(LUMO_BIN_DIR "/lumo_teacherhost"),
               {QStringLiteral("--launch"), path, QStringLiteral("--no-start")});
    QVERIFY(host.waitForFinished(15000));
    QCOMPARE(host.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(host.readAllStandardOutput()).trimmed(), launchPath());
    // The launch text carries the token.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    // The file must be readable and writable for its owner and not executable; the folder needs
    // the owner's execute bit, or nothing in it could be opened.
    const QFile::Permissions file = QFileInfo(launchPath()).permissions();
    const QFile::Permissions folder = QFileInfo(tempFolder()).permissions();
    QVERIFY(!(file & others) && (file & QFile::ReadOwner) && (file & QFile::WriteOwner) && !(file & QFile::ExeOwner));
    QVERIFY(!(folder & others) && (folder & QFile::ExeOwner));
}

QProcessEnvironment TestGroupleadStartup::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path() + QStringLiteral("/run"));
    // An inherited value could point to a documents folder outside the throw-away home.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    // Offscreen windows and software rendering let the tests run without a display or a graphics
    // card.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return env;
}

int TestGroupleadStartup::run(QString *output, int timeoutMs)
{
    QProcess p;
    if (!start(p) || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

void TestGroupleadStartup::earlyExits_data()
{
    QTest::addColumn<int>("setup"); // 0 other instance, 1 no folder, 2 no file, 3 unreadable, 4 empty
    // A %1 stands for the temp folder, which is filled in later: Qt Test calls this function
    // before init(), when the folders of the row do not exist yet.
    QTest::addColumn<QString>("line");
    // Output lines are compared whole, so the number at the end belongs to the expected text.
    QTest::newRow("second instance") << 0 << "classroom has already been running, please exit and run again. 50";
    QTest::newRow("no launch folder") << 1 << "!isDir.exists %1/ 75";
    QTest::newRow("no launch file") << 2 << "!QFile.exists %1/miniTemp.ini 81";
    QTest::newRow("unreadable launch file") << 3 << "!file.open 89";
    QTest::newRow("empty launch file") << 4 << "backData.length() < 1 99";
}

void TestGroupleadStartup::earlyExits()
{
    QFETCH(int, setup);
    QFETCH(QString, line);
    prepareProgram(true);
    // Declared out here so that the lock is held until the program has run, not just to the end of
    // the branch.
    std::unique_ptr<SingleInstanceLock> running;
    QByteArray before;
    if (setup == 0) {
        writeLaunch(QStringLiteral("launch/valid.ini"));
        QFile f(launchPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
        // Holds the key as a running teacher classroom would (same runtime folder).
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home->path() + QStringLiteral("/run")));
        // The lock is taken in the test's own process, which environment() does not affect; hence
        // the variable set just above.
        running = std::make_unique<SingleInstanceLock>(QStringLiteral("grouplead"));
        QVERIFY(running->tryLock());
    } else if (setup >= 2) {
        // Setups 2 to 4 need the folder; setup 1 leaves it out, which is its case.
        QDir().mkpath(tempFolder());
    }
    if (setup == 3)
        QVERIFY(QDir().mkpath(launchPath())); // exists, yet no file to read
    if (setup == 4) {
        QFile f(launchPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QString out;
    QCOMPARE(run(&out), 0);
    // Only lines with a placeholder go through arg(), which prints a warning when it finds none.
    const QString expected = line.contains(QLatin1String("%1")) ? line.arg(tempFolder()) : line;
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.count(expected) == 1, qPrintable(expected + QStringLiteral("\nnot once in:\n") + out));
    QVERIFY2(!out.contains(QStringLiteral("Begin to run")), qPrintable(out));
    // No log and no message box before the launch data are known.
    QVERIFY(QDir(m_app->path()).entryList({QStringLiteral("grouplead_*.log")}).isEmpty());
    QVERIFY(!out.contains(QString::fromUtf8("不存在")));
    // A second instance must leave the launch file of the running one as it was, byte for byte.
    if (setup == 0) {
        QFile f(launchPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
}

void TestGroupleadStartup::missingEnvironmentFileExitsOne()
{
    prepareProgram(false);
    writeLaunch(QStringLiteral("launch/valid.ini"));
    // Started without start(), which would merge the channels: the message has to arrive on
    // standard error.
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("grouplead"), QStringList());
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QString text = QString::fromUtf8("文件: %1, 不存在, 程序将退出.").arg(m_app->filePath("Dodud.dll"));
    QVERIFY2(err.contains(text), qPrintable(err));
}

void TestGroupleadStartup::startsAgainstStubAndAgainAfterKill()
{
    HttpStub stub;
    QVERIFY(stub.start());
    stub.setDefaultReplies(true);
    QVERIFY(stub.setReplyFile(kListPath, fixture(QStringLiteral("iplist/list.json"))));
    prepareProgram(true, QStringLiteral("127.0.0.1:%1/v2.4").arg(stub.port()), stub.baseUrl());
    writeLaunch(QStringLiteral("launch/valid.ini"));
    const QString settings = tempFolder() + QStringLiteral("/stuconfig.ini");
    // Copied once, before both rounds: the first shows that the program deletes it, the second
    // that it does not come back.
    QVERIFY(QFile::copy(fixture(QStringLiteral("stuconfig.ini")), settings));

    for (int round = 0; round < 2; ++round) {
        QProcess p;
        QVERIFY(start(p));

        // The stub serves both rounds and its count goes on, so round 0 waits for one request and
        // round 1 for two.
        QVERIFY(stub.waitForRequests(kListPath, round + 1, 15000));
        QCOMPARE(stub.lastRequest(kListPath).header("X-AUTH-TOKEN"), QByteArray(kToken));
        QVERIFY(!QFile::exists(settings));
        QTRY_VERIFY_WITH_TIMEOUT(readLog().contains(QStringLiteral("Begin to run grouplead.")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(readLog().contains(QStringLiteral("main: the teacher window is up")), 20000);
        QCOMPARE(p.state(), QProcess::Running);
        // Killed, it leaves its key behind for nobody: the next round starts.
        p.kill();
        p.waitForFinished();
        const QString text = readLog() + QString::fromUtf8(p.readAll());
        QVERIFY2(!text.contains(QLatin1String(kToken)), "the token reached the log");
        QVERIFY2(!text.contains(QLatin1String(kDigest)), "the password digest reached the log");
        QVERIFY2(!text.contains(QStringLiteral("already been running")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8("优选ip列表")), qPrintable(text));
        // The next round's lines only.
        QVERIFY(QFile::remove(logPath()));
    }
}

void TestGroupleadStartup::windowUpOnBadInput_data()
{
    QTest::addColumn<bool>("plugins");
    QTest::newRow("no plug-in beside it") << false;
    QTest::newRow("plug-ins, garbage from the server") << true;
}

void TestGroupleadStartup::windowUpOnBadInput()
{
    // A platform that never answers, a classroom server that sends garbage,
    // a launch text of wrong types; with or without the plug-ins beside it.
    QFETCH(bool, plugins);
    HttpStub stub;
    QVERIFY(stub.start());
    stub.setNeverAnswer(kListPath);
    QTcpServer garbage;
    QVERIFY(garbage.listen(QHostAddress::LocalHost));
    int connections = 0;
    // Runs in the test's own event loop, so clients are served only while the test waits in a QTRY
    // macro or qWait.
    connect(&garbage, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *s = garbage.nextPendingConnection()) {
            ++connections;
            QByteArray noise;
            // As 131 is odd, the low byte takes all 256 values before it repeats: 7, 138, 13 and
            // so on, 16 times over in 4096 bytes.
            for (int i = 0; i < 4096; ++i)
                noise.append(char((i * 131 + 7) & 0xff));
            s->write(noise);
        }
    });
    prepareProgram(true, QStringLiteral("127.0.0.1:%1/v2.4").arg(stub.port()), stub.baseUrl());
    if (plugins) {
        // QFile::copy does not create folders, so this one must exist before its two files are
        // copied.
        QVERIFY(QDir().mkpath(m_app->filePath("WhiteBoard")));
        for (const char *name : {"libsockethub.so", "libLuAudioVideoManager.so", "WhiteBoard/libwhiteboard.so",
                                 "WhiteBoard/qmldir"})
            QVERIFY(QFile::copy(QStringLiteral(LUMO_BIN_DIR "/") + name, m_app->filePath(name)));
    }
    QTemporaryDir texts;
    QFile launch(texts.filePath(QStringLiteral("launch.txt")));
    QVERIFY(launch.open(QIODevice::WriteOnly));
    // Address and tcpPort stay usable so that the garbage server can be reached; the fields around
    // them have wrong types or useless values. The ### separates the two JSON parts.
    launch.write(QStringLiteral(
                     "{\"result\":\"success\",\"data\":{\"lessonId\":\"x\",\"startTime\":\"soon\",\"endTime\":[],"
                     "\"currentUserId\":10001,\"title\":7,\"liveroomId\":{},\"agoraAuth\":\"none\",\"teacher\":5,"
                     "\"students\":\"nobody\"}}###{\"address\":\"127.0.0.1\",\"tcpPort\":\"%1\",\"httpPort\":true,"
                     "\"apiVersion\":2.5,\"appVersion\":null,\"token\":\"tok-9\",\"id\":[1],\"userName\":{}}")
                     .arg(garbage.serverPort())
                     .toUtf8());
    // Closing flushes the text to disk before the host, another process, reads it.
    launch.close();
    writeLaunchFile(launch.fileName());

    QProcess p;
    QVERIFY(start(p));
    QTRY_VERIFY_WITH_TIMEOUT(readLog().contains(QStringLiteral("main: the teacher window is up")), 30000);
    if (plugins)
        QTRY_VERIFY_WITH_TIMEOUT(connections > 0, 15000);
    // It stays up and keeps serving its window.
    QTest::qWait(1500);
    QCOMPARE(p.state(), QProcess::Running);
    QVERIFY(readLog().contains(QStringLiteral("main: first frame of the teacher window")));
    p.kill();
    p.waitForFinished();
}

void TestGroupleadStartup::numbersOutOfRangeReadAsNone()
{
    // No integer holds 1e300: the lesson id, the channel uid and the times read as none.
    HttpStub stub;
    QVERIFY(stub.start());
    stub.setDefaultReplies(true);
    prepareProgram(true, QStringLiteral("127.0.0.1:%1/v2.4").arg(stub.port()), stub.baseUrl());
    writeLaunch(QStringLiteral("launch/out-of-range.ini"));

    QProcess p;
    QVERIFY(start(p));
    QTRY_VERIFY_WITH_TIMEOUT(readLog().contains(QStringLiteral("main: the teacher window is up")), 30000);
    QCOMPARE(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished();
    const QString output = QString::fromUtf8(p.readAll());
    QVERIFY2(output.contains(QStringLiteral("===m_agoraUid=== \"0\"")), qPrintable(output));
}

void TestGroupleadStartup::unusableLaunchFileIsLogged_data()
{
    // Read straight from the fixtures, as there is no home folder yet at this point; the rows are
    // built from this valid text.
    QFile valid(fixture(QStringLiteral("launch/valid.ini")));
    QVERIFY(valid.open(QIODevice::ReadOnly));
    unusable_launch::addRows(valid.readAll());
}

// The window still opens; the log says why it is empty.
void TestGroupleadStartup::unusableLaunchFileIsLogged()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, bytes);
    QFETCH(QString, problem);
    prepareProgram(true);
    // Writing a valid file first creates the folder; the next step then replaces the content with
    // the unusable text.
    writeLaunch(QStringLiteral("launch/valid.ini"));
    QVERIFY(unusable_launch::write(launchPath(), text, bytes));
    QProcess p;
    QVERIFY(start(p));
    QTRY_VERIFY_WITH_TIMEOUT(readLog().contains(QStringLiteral("main: the teacher window is up")), 30000);
    p.kill();
    p.waitForFinished();
    QVERIFY2(unusable_launch::logged(readLog(), problem), qPrintable(readLog()));
}

// The test shows no window itself; a core application gives it the event loop that its stubs and
// child processes need.
QTEST_GUILESS_MAIN(TestGroupleadStartup)
#include "tst_groupleadstartup.moc"
