// Finding, ending and starting the suite's programs by their folder.
#include "LaunchRecorderFolder.h"
#include "ProcessServerLaunch.h"
#include "SuiteProcess.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <csignal>

// Apart from the path rows, the tests run real processes in folders of their own and watch them
// through process ids, written records and QProcess states. A program is identified by name and
// folder together, so equal names in two folders have to stay apart.
class TestSuiteProcess : public QObject
{
    Q_OBJECT
private slots:
    void programPathDropsExeAndKeepsFolder_data();
    void programPathDropsExeAndKeepsFolder();
    void listAndEndOnlyThisFolder();
    void endKillsWhatIgnoresTerm();
    void startDetachedOutlivesItsStarter();
    void processServerIsReplacedAndOutlivesItsObject();
};

void TestSuiteProcess::programPathDropsExeAndKeepsFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "duopupil" << "/opt/lumo" << "/opt/lumo/duopupil";
    QTest::newRow("exe dropped") << "lumoPrcSvr.exe" << "/opt/lumo" << "/opt/lumo/lumoPrcSvr";
    // The folder already ends in the program's name; the name must still be appended.
    QTest::newRow("folder named like the program") << "glancer" << "/home/u/glancer" << "/home/u/glancer/glancer";
}

void TestSuiteProcess::programPathDropsExeAndKeepsFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(SuiteProcess::programPath(name, folder), path);
}

void TestSuiteProcess::listAndEndOnlyThisFolder()
{
    LaunchRecorderFolder mine(QStringLiteral(LUMO_BIN_DIR));
    LaunchRecorderFolder other(QStringLiteral(LUMO_BIN_DIR));
    QVERIFY(mine.addRecorders({"duopupil", "groupdesk"}));
    QVERIFY(other.addRecorder("duopupil"));
    QProcess a, b, c;
    // a and b share a folder, a and c share a name, so ending duopupil in mine may reach a alone.
    a.start(mine.filePath("duopupil"), QStringList());
    b.start(mine.filePath("groupdesk"), QStringList());
    c.start(other.filePath("duopupil"), QStringList());
    // start() does not wait for the program to do its work; the record proves that it runs, so
    // list and end have a real process to find.
    QVERIFY(mine.waitForRecords("duopupil") && mine.waitForRecords("groupdesk") && other.waitForRecords("duopupil"));

    QCOMPARE(SuiteProcess::list("duopupil", mine.path()), QList<qint64>{a.processId()});
    QCOMPARE(SuiteProcess::end("duopupil.exe", mine.path()), 1);
    // QProcess learns of the exit through the event loop, so the state is polled rather than
    // compared at once.
    QTRY_COMPARE_WITH_TIMEOUT(a.state(), QProcess::NotRunning, 5000);
    QCOMPARE(a.exitStatus(), QProcess::NormalExit); // it ended on SIGTERM, not SIGKILL
    QVERIFY(SuiteProcess::list("duopupil", mine.path()).isEmpty());
    QCOMPARE(b.state(), QProcess::Running);
    QCOMPARE(c.state(), QProcess::Running);
    QCOMPARE(SuiteProcess::end("sitinroom", mine.path()), 0);
    b.terminate();
    c.terminate();
    QVERIFY(b.waitForFinished(5000) && c.waitForFinished(5000));
}

void TestSuiteProcess::endKillsWhatIgnoresTerm()
{
    // A program that ignores SIGTERM: a shell copy that traps it and waits
    // on its input (a builtin: nothing forks a second copy of it).
    QTemporaryDir dir;
    const QString sh = dir.filePath("player");
    QVERIFY(QFile::copy("/bin/sh", sh));
    QFile::setPermissions(sh, QFile::ReadOwner | QFile::ExeOwner);
    QProcess p;
    // The input pipe stays open, so read keeps waiting; closing it would let the shell end by
    // itself.
    p.start(sh, {"-c", "trap '' TERM; echo up; read line"});
    // The word is printed after the trap is set. Without this wait SIGTERM could arrive first and
    // end the shell, and the forced kill would go untested.
    QVERIFY(p.waitForReadyRead(5000));
    QElapsedTimer t;
    t.start();
    QCOMPARE(SuiteProcess::end("player", dir.path(), 300), 1);
    QVERIFY(t.elapsed() < 3000);
    QTRY_COMPARE_WITH_TIMEOUT(p.state(), QProcess::NotRunning, 5000);
    // QProcess reports CrashExit for a process ended by a signal. As TERM is ignored here, that
    // shows a stronger signal was used.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
}

void TestSuiteProcess::startDetachedOutlivesItsStarter()
{
    LaunchRecorderFolder folder(QStringLiteral(LUMO_BIN_DIR));
    QVERIFY(folder.addRecorder("rewinder"));
    qint64 pid = 0;
    // The empty argument must arrive as an argument of its own, so the record has to hold two
    // entries.
    QVERIFY(SuiteProcess::startDetached("rewinder", {"a", ""}, &pid, folder.path()));
    QVERIFY(folder.waitForRecords("rewinder"));
    const QJsonObject record = folder.records("rewinder").first();
    QCOMPARE(record.value("arguments").toArray(), (QJsonArray{"a", ""}));
    QCOMPARE(record.value("workingDirectory").toString(), QDir::currentPath());
    // The reported pid must be that of the program itself, not of a helper process used to detach
    // it.
    QCOMPARE(SuiteProcess::list("rewinder", folder.path()), QList<qint64>{pid});
    QVERIFY(!SuiteProcess::startDetached("missing", {}, nullptr, folder.path()));
}

void TestSuiteProcess::processServerIsReplacedAndOutlivesItsObject()
{
    LaunchRecorderFolder folder(QStringLiteral(LUMO_BIN_DIR));
    QVERIFY(folder.addRecorder("lumoPrcSvr"));
    // None running: only a new one.
    QProcess *first = ProcessServerLaunch::restart(ProcessServerLaunch::Child, folder.path());
    QVERIFY(first);
    QVERIFY(folder.waitForRecords("lumoPrcSvr", 1));
    // Taken now, because processId() gives 0 once the process has ended.
    const qint64 firstPid = first->processId();
    // One running: it is ended and a new one starts.
    QProcess *second = ProcessServerLaunch::restart(ProcessServerLaunch::Child, folder.path());
    QVERIFY(folder.waitForRecords("lumoPrcSvr", 2));
    QTRY_COMPARE_WITH_TIMEOUT(first->state(), QProcess::NotRunning, 5000);
    QCOMPARE(folder.runningPids("lumoPrcSvr"), QList<qint64>{second->processId()});
    QVERIFY(second->processId() != firstPid);
    // Detached: the child of before is replaced as well.
    QVERIFY(!ProcessServerLaunch::restart(ProcessServerLaunch::Detached, folder.path()));
    // The record count runs on over the starts in this folder, so the third start is awaited as 3.
    QVERIFY(folder.waitForRecords("lumoPrcSvr", 3));
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 5000);
    // Detached mode returns no object, so there is no pid to compare and only the number is
    // checked.
    QCOMPARE(folder.runningPids("lumoPrcSvr").size(), 1);
    delete first;
    // A child object that is never destroyed leaves its program running;
    // this one goes now, and ends its program with it.
    second->deleteLater();
}

QTEST_MAIN(TestSuiteProcess)
#include "tst_suiteprocess.moc"
