// rewinder as the home application starts it: a copy in a folder of its own
// with lumo.ini and Dodud.dll beside it, nine arguments and the token in its
// environment.
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <signal.h>

namespace {
// Handed to the program through its environment by Run, and later searched for in the log and the
// output, where it must not turn up.
const char kToken[] = "tok-rewinder-5b4a3c2d1e";

// Two hex digits for each UTF-8 byte: "/p" becomes "2f70", and a Chinese character gives six
// digits.
QString hexOf(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

// The order is part of the interface. Index 2 is the lesson folder in hex, which logAndEnvironment
// looks for in the log, and "2.4" and "3.1.002" must appear there in the client's line. The empty
// sixth argument still counts towards the nine.
QStringList nineArguments()
{
    return {QStringLiteral("7001"), hexOf(QStringLiteral("【编号7001】")),
            hexOf(QStringLiteral(LUMO_FIXTURES_DIR "/player/start3")), QStringLiteral("1.txt"), QStringLiteral("STU"),
            QString(), QStringLiteral("2.4"), QStringLiteral("3.1.002"), QStringLiteral("u-77")};
}

// A file that is missing or cannot be opened reads as empty. A check that some text is absent
// would then pass, so callers first check for text that must be there.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The program, its settings and (unless left out) its environment file in folder.
bool install(const QString &folder, bool withEnvironment = true)
{
    // Makes the folder and its parents when they are missing. QFile::copy does not overwrite, so a
    // second install into the same folder returns false.
    QDir().mkpath(folder);
    if (!QFile::copy(QStringLiteral(LUMO_BIN_DIR "/rewinder"), folder + QStringLiteral("/rewinder"))
        || !QFile::copy(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"), folder + QStringLiteral("/lumo.ini")))
        return false;
    QFile::setPermissions(folder + QStringLiteral("/rewinder"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!withEnvironment)
        return true;
    // The fixture is a template: its PORT is filled in on the way to the copy, and the fixture
    // itself stays as it is. If it cannot be read, nothing is written and the result is false.
    QString env = readAll(QStringLiteral(LUMO_FIXTURES_DIR "/player/Dodud.dll"));
    env.replace(QStringLiteral("PORT"), QStringLiteral("9"));
    QFile f(folder + QStringLiteral("/Dodud.dll"));
    return f.open(QIODevice::WriteOnly) && f.write(env.toUtf8()) > 0;
}

// One run of the program, tied to the life of the object. A check that fails leaves the test
// function at once, and the destructor then ends the process. Declare it after the temporary
// folder, so that the process is gone before its folder is removed.
class Run
{
public:
    Run(const QString &folder, const QStringList &args)
    {
        // Starts from the environment of the test, so the program keeps the variables it needs to
        // run and gets the token on top.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMO_REWINDER_TOKEN"), QLatin1String(kToken));
        m_process.setProcessEnvironment(env);
        // Not the program's own folder, so files beside the program are not found by way of the
        // working directory.
        m_process.setWorkingDirectory(QDir::tempPath());
        m_process.start(folder + QStringLiteral("/rewinder"), args);
    }
    ~Run()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QProcess &process() { return m_process; }
    // Reading empties the buffers of the process, so the text is gathered in m_out and each call
    // returns everything so far. Within one call standard output goes before standard error,
    // whatever order they were written in.
    QString output()
    {
        m_out += m_process.readAllStandardOutput() + m_process.readAllStandardError();
        return QString::fromUtf8(m_out);
    }
    bool waitFor(const QString &text, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!output().contains(text)) {
            // Gives up after the time limit, or at once when the process has ended. The output is
            // read once more because the text may have come just before the end.
            if (t.elapsed() > ms || m_process.state() == QProcess::NotRunning)
                return output().contains(text);
            // Waits with the event loop running, so that QProcess can take in new output.
            QTest::qWait(50);
        }
        return true;
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

// Takes today's date at the moment of the call as part of the name.
QString logOf(const QString &folder)
{
    return folder + QStringLiteral("/rewinder_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(".log");
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void argumentCount_data();
    void argumentCount();
    void logAndEnvironment_data();
    void logAndEnvironment();
    void oneInstance();
    void missingEnvironment();
};

// The program counts its own path as an entry, so nine arguments make the ten it wants, and the
// row "none" leaves one.
void TestStartup::argumentCount_data()
{
    QTest::addColumn<int>("drop");
    QTest::addColumn<int>("add");
    QTest::newRow("8 arguments: 9 entries") << 1 << 0;
    QTest::newRow("10 arguments: 11 entries") << 0 << 1;
    QTest::newRow("none") << 9 << 0;
}

void TestStartup::argumentCount()
{
    QFETCH(int, drop);
    QFETCH(int, add);
    QTemporaryDir dir;
    QVERIFY(install(dir.path()));
    QStringList args = nineArguments();
    for (int i = 0; i < drop; ++i)
        args.removeLast();
    for (int i = 0; i < add; ++i)
        args.append(QStringLiteral("extra"));
    Run run(dir.path(), args);
    QVERIFY(run.process().waitForFinished(20000));
    // An exit code means something only after a normal end, so a crash is ruled out first.
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    QVERIFY(run.output().contains(QLatin1String("===argc::values != 10")));
    // A wrong count is refused before a log file is made.
    QVERIFY(!QFile::exists(logOf(dir.path())));
}

void TestStartup::logAndEnvironment_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::newRow("a folder named app") << "app";
    // The path then holds the name twice, as in "rewinder/rewinder", and the log and Dodud.dll
    // must still be found in the inner folder.
    QTest::newRow("a folder named like the program") << "rewinder";
}

void TestStartup::logAndEnvironment()
{
    QFETCH(QString, folderName);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/') + folderName;
    QVERIFY(install(folder));
    Run run(folder, nineArguments());
    // Waiting for this line makes sure that the start is over before the log is read.
    QVERIFY2(run.waitFor(QStringLiteral("lesson loaded, total time 61")), qPrintable(run.output()));
    QVERIFY(run.process().state() == QProcess::Running);

    const QString log = readAll(logOf(folder));
    QVERIFY2(log.contains(QLatin1String("============================================= Begin to run rewinder.")),
             qPrintable(log));
    const int client = log.indexOf(QLatin1String("===LuHttpClient::getHttpClient()==="));
    QVERIFY(client > 0);
    // Cuts out the one line, so that the versions must stand in it and not elsewhere in the log.
    const QString clientLine = log.mid(client, log.indexOf(QLatin1Char('\n'), client) - client);
    QVERIFY2(clientLine.contains(QLatin1String("127.0.0.1/v2.4 2.4 3.1.002")), qPrintable(clientLine));
    // The environment file beside the program was found and read.
    QVERIFY(log.contains(QStringLiteral("LuHttpClient getRunUrl %1/Dodud.dll").arg(folder)));
    // Neither the token nor the hex arguments reach the log.
    QVERIFY(!log.contains(QLatin1String(kToken)));
    QVERIFY(!run.output().contains(QLatin1String(kToken)));
    QVERIFY(!log.contains(nineArguments().at(2)));
}

void TestStartup::oneInstance()
{
    QTemporaryDir dir;
    QVERIFY(install(dir.path()));
    // Held by pointer so that it can be destroyed before the third run starts.
    auto first = std::make_unique<Run>(dir.path(), nineArguments());
    // The second run must start when the first is surely up, otherwise either of them could be the
    // one refused.
    QVERIFY2(first->waitFor(QStringLiteral("Begin to run rewinder.")), qPrintable(first->output()));

    {
        Run second(dir.path(), nineArguments());
        QVERIFY(second.process().waitForFinished(20000));
        // Being refused as the second player is an ordinary end, unlike a missing environment
        // file, which gives 1.
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY2(second.output().contains(QLatin1String("player has already been running, please exit and run again.")),
                 qPrintable(second.output()));
    }
    QCOMPARE(first->process().state(), QProcess::Running);

    // A killed player leaves nothing that blocks the next.
    ::kill(pid_t(first->process().processId()), SIGKILL);
    // SIGKILL cannot be caught, so the player had no chance to tidy up. Waiting here makes sure it
    // is gone before the third run starts.
    QVERIFY(first->process().waitForFinished(5000));
    first.reset();
    Run third(dir.path(), nineArguments());
    QVERIFY2(third.waitFor(QStringLiteral("lesson loaded, total time 61")), qPrintable(third.output()));
}

void TestStartup::missingEnvironment()
{
    QTemporaryDir dir;
    QVERIFY(install(dir.path(), false));
    Run run(dir.path(), nineArguments());
    QVERIFY(run.process().waitForFinished(20000));
    QCOMPARE(run.process().exitCode(), 1);
    const QString path = dir.path() + QStringLiteral("/Dodud.dll");
    QVERIFY2(run.output().contains(QStringLiteral("文件: %1, 不存在, 程序将退出.").arg(path)), qPrintable(run.output()));
    // Unlike a wrong argument count, this failure comes when the log is already in use, so it must
    // be told both there and on the output.
    QVERIFY(readAll(logOf(dir.path())).contains(QStringLiteral("LuHttpClient getRunUrl file not exist, file: ") + path));
}

// QProcess and the waiting need an event loop, but the test itself needs no display.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
