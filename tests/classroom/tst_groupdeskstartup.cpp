// Starts the built classroom program in a throw-away home and program folder.
#include "HttpStub.h"
#include "SingleInstanceLock.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs the built classroom program as a child process and judges it by its exit code, merged
// output and log file. Each test gets a fresh home and program folder from init(), fills them with
// prepareProgram() and writeLaunch(), then starts the child under environment(), which points it
// at those folders. Tests in which the program must stop by itself go through run(); the one in
// which it must stay up handles its own QProcess. The launch text here is two JSON objects joined
// by "###", and the last test looks for its token and password digest again in the log.
const char kLaunch[] =
    "{\"data\":{\"lessonId\":7001,\"liveroomId\":\"900000000000007001\",\"startTime\":\"2026-12-16 10:00:00\","
    "\"endTime\":\"2026-12-16 10:45:00\",\"title\":\"Lesson\",\"currentUserId\":\"20001\","
    "\"teacher\":{\"userId\":\"10001\",\"userName\":\"T\",\"uid\":10001},"
    "\"students\":[{\"userId\":\"20001\",\"userName\":\"S\",\"type\":\"1\",\"uid\":20001}]}}"
    "###{\"address\":\"127.0.0.1\",\"tcpPort\":\"1\",\"httpPort\":\"1\",\"apiVersion\":\"2.5\","
    "\"appVersion\":\"2.4.001\",\"token\":\"SECRET-TOKEN-42\",\"id\":\"20001\",\"userName\":\"S\","
    "\"MD5Pwd\":\"0123456789ABCDEF0123456789ABCDEF\"}";
}

class TestGroupdeskStartup : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so no files carry over
    // between cases.
    void init();
    void earlyStops_data();
    void earlyStops();
    void missingEnvironmentFileExitsOne();
    void secondInstanceExitsZero();
    void startsAgainstStub();

private:
    // Copies the program into its own folder, as the suite installs it.
    void prepareProgram(bool withEnvironment, const QString &apiBase = QStringLiteral("127.0.0.1:1/v2.4"),
                        const QString &miniUrl = QStringLiteral("http://127.0.0.1:1"));
    // Must name the folder where the child looks for its launch file. It holds because
    // environment() sets HOME to m_home.
    QString tempFolder() const { return m_home->path() + QStringLiteral("/Documents/Lumo/temp"); }
    void writeLaunch(const QByteArray &text);
    QProcessEnvironment environment() const;
    // Returns the child's exit code, -1 if it did not start or finish in time, or -2 if it
    // crashed. On -1 the output string is left as it was.
    int run(QString *output, int timeoutMs = 30000);

    // Replacing either pointer in init() deletes the previous folder with its contents.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_app;
};

void TestGroupdeskStartup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<QTemporaryDir>();
    const QString run = m_home->path() + QStringLiteral("/run");
    // The folder must exist before the permissions below can be set on it.
    QDir().mkpath(run);
    // Qt passes over a runtime folder others may read and takes the machine's shared one, whose
    // lock another program's run may hold.
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Call once per test: QFile::copy refuses to overwrite, so a second call would fail on the first
// copy. The default addresses use port 1 on loopback, so requests stay on this machine.
void TestGroupdeskStartup::prepareProgram(bool withEnvironment, const QString &apiBase, const QString &miniUrl)
{
    const QString bin = QStringLiteral(LUMO_BIN_DIR);
    QVERIFY(QFile::copy(bin + "/groupdesk", m_app->filePath("groupdesk")));
    QFile::setPermissions(m_app->filePath("groupdesk"), QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFile::copy(bin + "/lumo.ini", m_app->filePath("lumo.ini")));
    // Leaving the file out is the setup for missingEnvironmentFileExitsOne().
    if (withEnvironment) {
        QFile env(m_app->filePath("Dodud.dll"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=%1\n[Study]\nformal=127.0.0.1:1\n"
                                 "[DoviReraz]\nminiUrl=%2\nminiH5=%2\n")
                      .arg(apiBase, miniUrl)
                      .toUtf8());
    }
}

void TestGroupdeskStartup::writeLaunch(const QByteArray &text)
{
    // Creates the parents too and succeeds if the folder is already there, so callers need no
    // setup of their own.
    QDir().mkpath(tempFolder());
    QFile f(tempFolder() + QStringLiteral("/miniStuTemp.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QProcessEnvironment TestGroupdeskStartup::environment() const
{
    // Starts from the real environment so that library and search paths still work in the child,
    // then overrides what would tie it to the user's session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path() + QStringLiteral("/run"));
    // An inherited documents folder could lead away from the one under HOME that tempFolder()
    // builds.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    // The offscreen platform and the software renderer let the window open without a display or a
    // GPU.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return env;
}

int TestGroupdeskStartup::run(QString *output, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    // Messages may come on stdout or stderr; merged, one readAll() sees both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_app->filePath("groupdesk"), QStringList());
    // The second wait runs only if the start succeeded. After kill() the process is waited for, so
    // it is gone before the QProcess is destroyed.
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *output = QString::fromUtf8(p.readAll());
    // A crash has no meaningful exit code, so it maps to -2 and cannot pass for an expected 0 or
    // 1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

void TestGroupdeskStartup::earlyStops_data()
{
    // The setup values build on each other: 1 adds the folder, 2 adds the folder and a file of
    // zero bytes.
    QTest::addColumn<int>("setup"); // 0 no folder, 1 no file, 2 empty file
    QTest::addColumn<QString>("message");
    QTest::newRow("no launch folder") << 0 << "does not existed";
    QTest::newRow("no launch file") << 1 << "miniStuTemp.ini does not existed";
    QTest::newRow("empty launch file") << 2 << "backData.length() < 1";
}

void TestGroupdeskStartup::earlyStops()
{
    QFETCH(int, setup);
    QFETCH(QString, message);
    // The environment file is present in all rows, so the launch data is the only thing lacking.
    prepareProgram(true);
    if (setup >= 1)
        QDir().mkpath(tempFolder());
    // writeLaunch() with an empty array still creates the file, which separates this row from the
    // one without a file.
    if (setup == 2)
        writeLaunch(QByteArray());
    QString out;
    // Stopping for lack of launch data counts as a normal exit, unlike the missing environment
    // file, which gives 1.
    QCOMPARE(run(&out), 0);
    QVERIFY2(out.contains(message), qPrintable(out));
    // No log file before the launch data is known.
    QVERIFY(QDir(m_app->path()).entryList({QStringLiteral("groupdesk_*.log")}).isEmpty());
}

void TestGroupdeskStartup::missingEnvironmentFileExitsOne()
{
    prepareProgram(false);
    // Valid launch data takes the program past the stops tested in earlyStops().
    writeLaunch(kLaunch);
    QString out;
    QCOMPARE(run(&out), 1);
    QVERIFY2(out.contains(QString::fromUtf8("不存在, 程序将退出.")), qPrintable(out));
    // The output must also give the full path, which shows that the file is looked for in the
    // program's own folder.
    QVERIFY2(out.contains(m_app->filePath("Dodud.dll")), qPrintable(out));
}

void TestGroupdeskStartup::secondInstanceExitsZero()
{
    prepareProgram(true);
    writeLaunch(kLaunch);
    // Holds the key as a running classroom would (same runtime folder).
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home->path() + QStringLiteral("/run")));
    // The lock lives in this process and must stay in scope until run() returns; released earlier,
    // the child could take it and start normally.
    SingleInstanceLock running(QStringLiteral("duopupil"));
    QVERIFY(running.tryLock());
    QString out;
    QCOMPARE(run(&out), 0);
    QVERIFY2(out.contains(QStringLiteral("duopupil has already been running, please exit and run again.")),
             qPrintable(out));
}

void TestGroupdeskStartup::startsAgainstStub()
{
    HttpStub stub;
    // The stub must be listening before prepareProgram(), because its port is written into the
    // environment file.
    QVERIFY(stub.start());
    stub.setJson(QStringLiteral("/marketing/app/api/s/agora/ip/list"),
                 R"({"result":"success","code":0,"data":[]})");
    prepareProgram(true, QStringLiteral("127.0.0.1:%1/v2.4").arg(stub.port()), stub.baseUrl());
    writeLaunch(kLaunch);

    QProcess p;
    p.setProcessEnvironment(environment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(m_app->filePath("groupdesk"), QStringList());
    QVERIFY(p.waitForStarted());

    // Seeing this request proves that the child read both the environment file, for the address,
    // and the launch text, for the token checked next.
    QVERIFY(stub.waitForRequests(QStringLiteral("/marketing/app/api/s/agora/ip/list"), 1, 15000));
    const HttpStub::Request ipList = stub.lastRequest(QStringLiteral("/marketing/app/api/s/agora/ip/list"));
    QCOMPARE(ipList.header("X-AUTH-TOKEN"), QByteArray("SECRET-TOKEN-42"));

    const QString log = m_app->filePath(QStringLiteral("groupdesk_%1.log").arg(QDate::currentDate().toString("yyyy-MM-dd")));
    QString text;
    // Each poll reads the whole file again. Until the child has created it, open() fails and the
    // empty string keeps the poll going.
    QTRY_VERIFY_WITH_TIMEOUT((text = [&] {
                                  QFile f(log);
                                  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
                              }()).contains(QStringLiteral("Begin to run groupdesk.")),
                             15000);
    // The window came up: the program is still running, not ended by a load failure.
    QTest::qWait(500);
    QCOMPARE(p.state(), QProcess::Running);
    // The program would run on, so it is killed, and its exit status is not checked. Waiting for
    // the end lets the reads below see all that it wrote.
    p.kill();
    p.waitForFinished();
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Log file and console output are searched together, so a secret printed to either one fails
    // the test.
    text = QString::fromUtf8(f.readAll()) + QString::fromUtf8(p.readAll());
    QVERIFY2(!text.contains(QStringLiteral("SECRET-TOKEN-42")), "the token reached the log");
    QVERIFY(!text.contains(QStringLiteral("0123456789ABCDEF0123456789ABCDEF")));
    QVERIFY(!text.contains(QStringLiteral("failed to load")));
}

// The window belongs to the child process; the test itself needs only a QCoreApplication.
QTEST_GUILESS_MAIN(TestGroupdeskStartup)
#include "tst_groupdeskstartup.moc"
