/*
 * Covers a set of small operating-system helpers: program paths, the documents folder, the
 * single-instance lock, the message box, ending the process, settings, capped file reading and
 * stopping threads. Tests whose subject kills or ends a process do so in a forked child and learn
 * the outcome through a pipe, a marker file or the exit status. LumoSettings keeps its file path
 * for the whole process, so the tests that set it put it back at the end.
 */
#include "DocumentsFolder.h"
#include "LumoSettings.h"
#include "MessageBox.h"
#include "ProcessEnd.h"
#include "ProgramPath.h"
#include "SingleInstanceLock.h"
#include "ThreadStop.h"
#include "WholeFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

class TestPlatformOs : public QObject
{
    Q_OBJECT
private slots:
    void programPath_data();
    void programPath();
    void documentsFolderCreatesSubFolders();
    void singleInstanceExcludesSecondHolder();
    void singleInstanceSurvivesNoKill();
    void messageBoxTakesDefaultHeadless();
    void endOwnProcessRunsHooksAndExitsZero();
    void settingsReadUtf8();
    void settingsAboveTheirCapReadAsDefaults();
    void wholeFile_data();
    void wholeFile();
    void threadStopIsBounded_data();
    void threadStopIsBounded();
};

void TestPlatformOs::programPath_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("beside");
    QTest::newRow("plain") << "/opt/lumo/groupdesk" << "groupdesk" << "/opt/lumo/Dodud.dll";
    // The suffix is dropped from the name alone; the neighbouring file's path comes out the same
    // as in the row above.
    QTest::newRow("exe dropped") << "/opt/lumo/groupdesk.exe" << "groupdesk" << "/opt/lumo/Dodud.dll";
    // A folder named like the program must stay intact.
    QTest::newRow("folder named like program") << "/home/u/groupdesk/groupdesk" << "groupdesk"
                                               << "/home/u/groupdesk/Dodud.dll";
    // Without a folder in the path, the neighbour is looked for in the current one.
    QTest::newRow("no folder") << "groupdesk" << "groupdesk" << "./Dodud.dll";
}

void TestPlatformOs::programPath()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(QString, beside);
    QCOMPARE(ProgramPath::fileNameOf(program), name);
    QCOMPARE(ProgramPath::besideOf(program, QStringLiteral("Dodud.dll")), beside);
}

void TestPlatformOs::documentsFolderCreatesSubFolders()
{
    // The trailing slash is given on purpose: the result must come back without it.
    const QString sub = DocumentsFolder::subFolder(QStringLiteral("Lumo/temp/"));
    QVERIFY(!sub.isEmpty());
    QVERIFY(sub.endsWith(QLatin1String("/Lumo/temp")));
    QVERIFY(QDir(sub).exists());
    QVERIFY(sub.startsWith(DocumentsFolder::path()));
}

// Both holders live in one process, so the lock has to exclude within a process as well. A POSIX
// record lock would not, since it belongs to the process as a whole.
void TestPlatformOs::singleInstanceExcludesSecondHolder()
{
    SingleInstanceLock first(QStringLiteral("lumo-test-key"));
    QVERIFY(first.tryLock());
    SingleInstanceLock second(QStringLiteral("lumo-test-key"));
    QVERIFY(!second.tryLock());
    SingleInstanceLock other(QStringLiteral("lumo-other-key"));
    QVERIFY(other.tryLock());
    first.unlock();
    // The same object that was refused before must succeed now, so a failed attempt may not leave
    // it unusable.
    QVERIFY(second.tryLock());
}

void TestPlatformOs::singleInstanceSurvivesNoKill()
{
    // A holder killed with SIGKILL must not leave the key taken. The child
    // says on a pipe when it holds the key, so the parent never takes it first.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        SingleInstanceLock lock(QStringLiteral("lumo-kill-key"));
        // A failed lock is reported as 'n', so the parent fails at once on the compared letter
        // instead of waiting for the bound. After that the child blocks with the lock held, and
        // its destructor is not reached before the kill.
        const char held = lock.tryLock() ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1)
            ::_exit(4);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    QVERIFY(child > 0);
    // Whatever fails below, the child does not outlive the test.
    struct Reaped
    {
        pid_t pid;
        // A destructor is used because a failed QVERIFY or QCOMPARE returns from the test straight
        // away.
        ~Reaped()
        {
            // Zero marks a child already reaped. The check matters because kill() with pid 0
            // signals the whole process group, the test included.
            if (pid <= 0)
                return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaped{child};
    pollfd fd{ready[0], POLLIN, 0};
    // A hang-up wakes poll() as well, which works because the parent closed its own write end. If
    // the child dies silently, read() then returns 0 and the test fails without waiting 30
    // seconds.
    QCOMPARE(::poll(&fd, 1, 30000), 1);
    char held = 0;
    QCOMPARE(::read(ready[0], &held, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(held, 'y');
    SingleInstanceLock probe(QStringLiteral("lumo-kill-key"));
    // Shows that the key is really held across processes, so the success after the kill means
    // something.
    QVERIFY(!probe.tryLock());
    ::kill(child, SIGKILL);
    // Waiting comes before the next attempt, since the kernel may still be tearing the killed
    // process down.
    QCOMPARE(::waitpid(child, nullptr, 0), child);
    // Disarms the guard; its pid may by now belong to another process.
    reaped.pid = 0;
    QVERIFY(probe.tryLock());
}

void TestPlatformOs::messageBoxTakesDefaultHeadless()
{
    QVERIFY(MessageBox::isHeadless());
    // The default is Cancel although Ok is offered too, so returning the first or the affirmative
    // button would fail. A real dialog would block here.
    QCOMPARE(MessageBox::show(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("x"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel),
             QMessageBox::Cancel);
}

void TestPlatformOs::endOwnProcessRunsHooksAndExitsZero()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("flushed"));
    const pid_t child = ::fork();
    if (child == 0) {
        // The marker is a file because memory the child changes after the fork is not visible to
        // the parent.
        ProcessEnd::addFlushHook([marker] {
            QFile f(marker);
            f.open(QIODevice::WriteOnly);
            f.write("x");
        });
        // Must not return: the child would otherwise carry on as a second copy of the test run.
        ProcessEnd::endOwnProcess(0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(QFile::exists(marker));
}

void TestPlatformOs::settingsReadUtf8()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("lumo.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Section]\nkey=\"值 value\"\n");
    // Closing flushes the buffered text, so the settings read below find the whole file.
    f.close();
    LumoSettings::setFilePath(ini);
    QCOMPARE(LumoSettings::text(QStringLiteral("Section/key")), QString::fromUtf8("值 value"));
    QCOMPARE(LumoSettings::text(QStringLiteral("Section/missing"), QStringLiteral("d")), QStringLiteral("d"));
    LumoSettings::setFilePath(QString());
}

// A settings file larger than settings can be is not read: every key takes
// its default, and the file is named in the log once.
void TestPlatformOs::settingsAboveTheirCapReadAsDefaults()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("lumo.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Section]\nkey=value\n");
    // The 20 bytes written before put the file that far above the cap. The key stands at the very
    // start, so reading just a first piece of the file would return "value" and be noticed.
    f.write(QByteArray(int(WholeFile::kSettingsCap), '#'));
    f.close();
    LumoSettings::setFilePath(ini);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^LumoSettings::value .*lumo.ini holds \\d+ bytes")));
    QCOMPARE(LumoSettings::text(QStringLiteral("Section/key"), QStringLiteral("d")), QStringLiteral("d"));
    // A different default from the call above, so an implementation that remembered the first
    // default would fail.
    QCOMPARE(LumoSettings::text(QStringLiteral("Section/key"), QStringLiteral("e")), QStringLiteral("e"));
    LumoSettings::setFilePath(QString());
}

void TestPlatformOs::wholeFile_data()
{
    QTest::addColumn<int>("kind"); // 0 none, 1 a folder, 2 a file of `bytes`, 3 a kernel file (size 0, content)
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("status");
    QTest::newRow("missing") << 0 << qint64(0) << qint64(10) << int(WholeFile::Missing);
    QTest::newRow("a folder") << 1 << qint64(0) << qint64(10) << int(WholeFile::OpenFailed);
    QTest::newRow("empty") << 2 << qint64(0) << qint64(10) << int(WholeFile::Read);
    // The cap is inclusive: 10 bytes pass a cap of 10, and 11 in the next row do not.
    QTest::newRow("at the cap") << 2 << qint64(10) << qint64(10) << int(WholeFile::Read);
    QTest::newRow("a byte above") << 2 << qint64(11) << qint64(10) << int(WholeFile::TooLarge);
    QTest::newRow("50 MB for a launch file") << 2 << qint64(50) * 1000 * 1000 << WholeFile::kLaunchCap
                                               << int(WholeFile::TooLarge);
    // Such a file reports size 0 yet has content, so the cap has to be applied to the bytes
    // actually read and not to the reported size.
    QTest::newRow("a kernel file, within") << 3 << qint64(0) << qint64(1024 * 1024) << int(WholeFile::Read);
    QTest::newRow("a kernel file, above") << 3 << qint64(0) << qint64(16) << int(WholeFile::TooLarge);
}

void TestPlatformOs::wholeFile()
{
    QFETCH(int, kind);
    QFETCH(qint64, bytes);
    QFETCH(qint64, cap);
    QFETCH(int, status);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("file"));
    QByteArray content;
    if (kind == 1) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == 2) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A block of at most 1024 bytes is written repeatedly, so 50,000,000 bytes take 48828 full
        // blocks and a last one of 128. For zero bytes the block is empty and the loop does not
        // run.
        content = QByteArray(int(qMin<qint64>(bytes, 1024)), 'x');
        for (qint64 left = bytes; left > 0; left -= content.size())
            QCOMPARE(f.write(content.constData(), qMin<qint64>(left, content.size())), qMin<qint64>(left, content.size()));
        // Kept for comparison where one block holds the whole file. The larger row ends as
        // TooLarge, so its content is not compared.
        content = bytes <= 1024 ? content.left(int(bytes)) : QByteArray();
    } else if (kind == 3) {
        path = QStringLiteral("/proc/self/status");
    }
    // Must be registered before the read that logs it. The path is escaped because its dots would
    // otherwise match any character.
    if (status == WholeFile::TooLarge)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^tst::wholeFile %1 holds \\d+ bytes, more than the %2 ")
                                                                   .arg(QRegularExpression::escape(path))
                                                                   .arg(cap)));
    const WholeFile file = WholeFile::read(path, cap, "tst::wholeFile");
    QCOMPARE(int(file.status()), status);
    QCOMPARE(file.ok(), status == WholeFile::Read);
    if (status != WholeFile::Read)
        QVERIFY(file.bytes().isEmpty());
    if (kind == 2 && status == WholeFile::Read)
        QCOMPARE(file.bytes(), content);
    if (kind == 3 && status == WholeFile::Read)
        QVERIFY(file.bytes().startsWith("Name:"));
    // Applies to the kernel file too, so size() cannot just repeat the size the file system
    // reports.
    if (status == WholeFile::TooLarge)
        QVERIFY(file.size() > cap);
    if (kind == 2)
        QCOMPARE(WholeFile::withinCap(path, cap, "tst::wholeFile"), status == WholeFile::Read);
}

void TestPlatformOs::threadStopIsBounded_data()
{
    QTest::addColumn<bool>("stuck");
    QTest::newRow("thread free: the job runs, the thread ends") << false;
    QTest::newRow("thread stuck in a callback: both steps give up at their bound") << true;
}

// A helper thread stuck in a callback cannot hold the one that ends it.
void TestPlatformOs::threadStopIsBounded()
{
    QFETCH(bool, stuck);
    QThread thread;
    QObject context;
    // Moved before the thread starts, so calls queued to this object run in that thread's event
    // loop.
    context.moveToThread(&thread);
    thread.start();
    QSemaphore inCallback;
    QSemaphore release;
    if (stuck) {
        // The callback holds references to the semaphores on this stack frame, so it has to finish
        // before the function ends; the release and wait below see to that.
        QMetaObject::invokeMethod(&context, [&] {
            inCallback.release();
            release.acquire();
        }, Qt::QueuedConnection);
        // Makes sure the thread is already blocked before the clock starts.
        QVERIFY(inCallback.tryAcquire(1, 5000));
    }
    bool ran = false;
    QElapsedTimer clock;
    clock.start();
    // Each step has 200 ms, so a stuck thread costs about 400 ms in all. The 2000 ms checked below
    // leaves room for a slow machine.
    QCOMPARE(ThreadStop::runOn(&context, [&ran] { ran = true; }, 200), !stuck);
    QCOMPARE(ThreadStop::quitAndWait(&thread, 200), !stuck);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    if (stuck) {
        QVERIFY(!ran);
        // Has to precede the wait, because the thread cannot reach the end of its loop while the
        // callback is blocked.
        release.release();
        QVERIFY(thread.wait(5000));
    } else {
        QVERIFY(ran);
    }
    // On its own thread the job runs at once.
    QObject here;
    bool direct = false;
    // The object belongs to the calling thread, whose event loop is not running here. A queued job
    // would not get its turn, so it must be called directly.
    QVERIFY(ThreadStop::runOn(&here, [&direct] { direct = true; }));
    QVERIFY(direct);
}

// The message box is a widget and needs a QApplication, so the variant without a GUI will not do.
QTEST_MAIN(TestPlatformOs)
#include "tst_platformos.moc"
