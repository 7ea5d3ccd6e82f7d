/*
 * Runs the crash-dump server in this process against real client programs started with QProcess. A
 * client registers over the local socket and the server keeps an empty dump file ready; a crash
 * fills and renames that file, while an ordinary end removes it. The server's callbacks run on its
 * own thread and append to a locked event list, which the tests poll. Each test gets a fresh
 * server on the same endpoint name and dump folder, so the old server must be deleted before the
 * next one starts.
 */
#include "CrashClientRecord.h"
#include "CrashDumpServer.h"
#include "CrashRegistration.h"
#include "ForeignUser.h"
#include "LocalEndpoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What the server's callbacks saw, in order, and on which thread.
struct Events
{
    // Holds a copy of the client record, so a test can look at it after the callback has returned
    // and the client has ended.
    struct Event
    {
        QString kind;
        CrashClientRecord client;
        QString dumpPath;
        QThread *thread = nullptr;
    };
    // Guards list, which the server's thread fills while the test thread reads it.
    QMutex mutex;
    QList<Event> list;

    // Dereferences c, so a callback must pass a record. The dump path stays empty except for
    // "crashed". The thread noted is the one that runs the callback.
    void add(const QString &kind, const CrashClientRecord *c, const QString &dump = QString())
    {
        QMutexLocker lock(&mutex);
        list.append({kind, *c, dump, QThread::currentThread()});
    }
    // Returns a copy, so callers can walk through it without the lock while new events arrive.
    QList<Event> all()
    {
        QMutexLocker lock(&mutex);
        return list;
    }
    // Picks out one client's events in order of arrival. It takes no lock itself: all() does so,
    // and locking a second time in the same thread would block on this non-recursive mutex.
    QStringList kinds(qint64 pid)
    {
        QStringList out;
        for (const Event &e : all()) {
            if (e.client.pid() == pid)
                out.append(e.kind);
        }
        return out;
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        list.clear();
    }

    // The callbacks are plain function pointers, so these are static and get the object back from
    // ctx, which must be the Events pointer stored in Callbacks::context.
    static void connected(void *ctx, const CrashClientRecord *c) { static_cast<Events *>(ctx)->add(QStringLiteral("connected"), c); }
    static void crashed(void *ctx, const CrashClientRecord *c, const QString *dump)
    {
        static_cast<Events *>(ctx)->add(QStringLiteral("crashed"), c, *dump);
    }
    static void exited(void *ctx, const CrashClientRecord *c) { static_cast<Events *>(ctx)->add(QStringLiteral("exited"), c); }
};

QString clientProgram()
{
    return QStringLiteral(LUMO_BIN_DIR "/lumo_crashclient");
}

// Starts a client and waits for its registration line; returns its pid or 0.
qint64 startClient(QProcess &p, const QStringList &args, QString *firstLine = nullptr)
{
    p.setProgram(clientProgram());
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted(5000))
        return 0;
    // Waits up to 100 x 100 ms, about ten seconds, for a complete line. canReadLine() is checked
    // and not just arriving data, so half a line is not taken for the answer.
    for (int i = 0; i < 100 && !p.canReadLine(); ++i)
        p.waitForReadyRead(100);
    const QString line = QString::fromLatin1(p.readLine()).trimmed();
    if (firstLine)
        *firstLine = line;
    // A refused client also gives 0, but its line has been handed out through firstLine by then,
    // which refusesForeignPid() relies on.
    return line.startsWith(QLatin1String("registered ")) ? p.processId() : 0;
}
}

// The crash-dump layer's server and client across processes: registration,
// the dump a crashing client writes, and the end of a client.
class tst_CrashDumpServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void crashWritesDumpAndReports_data();
    void crashWritesDumpAndReports();
    void cleanExitAndKill_data();
    void cleanExitAndKill();
    void entriesArriveWhole();
    void secondServerDoesNotStart();
    void refusesForeignPid();
    void refusesForeignUser();

private:
    QTemporaryDir m_dumps;
    Events m_events;
    CrashDumpServer *m_server = nullptr;
};

void tst_CrashDumpServer::initTestCase()
{
    // The socket folder lives in the runtime folder, which Qt wants to exist with mode 0700.
    const QByteArray run = qgetenv("XDG_RUNTIME_DIR");
    // Checked before the path is used: with an empty value the calls below would act on no proper
    // folder.
    QVERIFY(!run.isEmpty());
    QDir().mkpath(QString::fromLocal8Bit(run));
    ::chmod(run.constData(), 0700);
    QVERIFY(!LocalEndpoint::socketPath(QStringLiteral("crash-services")).isEmpty());
    QVERIFY(QFileInfo::exists(clientProgram()));
}

void tst_CrashDumpServer::init()
{
    // Cleared while no server exists, so no callback can add to the list in between.
    m_events.clear();
    CrashDumpServer::Callbacks cb;
    cb.connected = &Events::connected;
    cb.crashed = &Events::crashed;
    cb.exited = &Events::exited;
    // The server keeps using this pointer from its own thread. m_events outlives it because
    // cleanup() deletes the server while the test object still exists.
    cb.context = &m_events;
    m_server = new CrashDumpServer(QStringLiteral("crash-services"), cb, m_dumps.path());
    QVERIFY(m_server->start());
}

void tst_CrashDumpServer::cleanup()
{
    // The server goes first, so that its thread is not working with the dump folder while the
    // files are removed. It also frees the endpoint name for the next init().
    delete m_server;
    m_server = nullptr;
    QDir dir(m_dumps.path());
    for (const QString &f : dir.entryList(QDir::Files))
        dir.remove(f);
}

void tst_CrashDumpServer::crashWritesDumpAndReports_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("function");
    QTest::newRow("null write") << "null" << int(SIGSEGV) << "SIGSEGV" << "lumoCrashByNullWrite";
    QTest::newRow("abort") << "abort" << int(SIGABRT) << "SIGABRT" << "lumoCrashByAbort";
    // Endless recursion ends in SIGSEGV because the stack is used up, so this row also shows that
    // a dump can be written when the normal stack has no room left.
    QTest::newRow("deep recursion") << "recurse" << int(SIGSEGV) << "SIGSEGV" << "lumoCrashByRecursion";
}

void tst_CrashDumpServer::crashWritesDumpAndReports()
{
    QFETCH(QString, command);
    QFETCH(int, signal);
    QFETCH(QString, name);
    QFETCH(QString, function);

    QProcess client;
    const qint64 pid = startClient(client, {QStringLiteral("--entry"), QStringLiteral("lessonId=7")});
    QVERIFY(pid > 0);
    // The client's own line arrives through its output and the callback through the server's
    // thread. Neither waits for the other, so the event has to be polled for.
    QTRY_COMPARE(m_events.kinds(pid), QStringList{QStringLiteral("connected")});
    const Events::Event connected = m_events.all().first();
    QCOMPARE(connected.client.uid(), uint(::geteuid()));
    QCOMPARE(connected.client.entries().value(0).second, QStringLiteral("7"));
    // The callbacks run on the layer's own thread, not the caller's.
    QVERIFY(connected.thread != QThread::currentThread());

    // Registered: one empty dump file waits, closed to other users and not
    // yet named as a dump.
    QCOMPARE(QDir(m_dumps.path()).entryList({QStringLiteral("*.dmp")}, QDir::Files), QStringList());
    const QStringList waiting = QDir(m_dumps.path()).entryList(QDir::Files);
    QCOMPARE(waiting.size(), 1);
    // Matches 36 characters of hex digits and hyphens before the two endings.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}\\.dmp\\.part$")).match(waiting.first()).hasMatch());
    QCOMPARE(QFileInfo(m_dumps.filePath(waiting.first())).size(), 0);
    // Cutting the 5 characters of ".part" gives the name the dump must have once it is complete.
    const QString dumpPath = m_dumps.filePath(waiting.first().chopped(5));

    // The client runs until it reads a command line from its input, which leaves time to inspect
    // the waiting file above.
    client.write(command.toLatin1() + '\n');
    QVERIFY(client.waitForFinished(10000));
    // The client ends itself with an exit code after writing the dump and is not killed by the
    // signal, so the status is normal. For SIGSEGV, number 11 on Linux, the code is 128 + 11 =
    // 139.
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 128 + signal);

    QTRY_COMPARE(m_events.kinds(pid), (QStringList{QStringLiteral("connected"), QStringLiteral("crashed"), QStringLiteral("exited")}));
    QCOMPARE(m_events.all().at(1).dumpPath, dumpPath);

    // A single file under the final name shows that the waiting file was renamed, not copied, and
    // that no .part remains.
    QCOMPARE(QDir(m_dumps.path()).entryList(QDir::Files), QStringList{QFileInfo(dumpPath).fileName()});
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(dumpPath).constData(), &st) == 0);
    // The mask keeps the nine permission bits. A dump holds process data, so only its owner may
    // read or write it.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    QFile dump(dumpPath);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(dump.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("LUMODUMP 1"));
    QCOMPARE(lines.value(1), QStringLiteral("signal: %1 %2").arg(signal).arg(name));
    QVERIFY(lines.value(2).startsWith(QLatin1String("code: ")));
    QVERIFY(lines.value(3).startsWith(QLatin1String("address: 0x")));
    // Written by the crashing process itself.
    QCOMPARE(lines.value(4), QStringLiteral("pid: %1").arg(pid));
    QVERIFY(lines.value(5).startsWith(QLatin1String("tid: ")));
    QVERIFY(lines.value(6).startsWith(QLatin1String("time: ")));
    QCOMPARE(lines.value(7), QStringLiteral("frames:"));
    const int maps = lines.indexOf(QStringLiteral("maps:"));
    QVERIFY(maps > 8);
    bool faultingFrame = false;
    // One frame must name both the client program and the crashing function. Its position is left
    // open, since frames of the signal handling may come before it.
    for (int i = 8; i < maps; ++i)
        faultingFrame = faultingFrame || (lines.at(i).contains(QLatin1String("lumo_crashclient")) && lines.at(i).endsWith(function));
    QVERIFY2(faultingFrame, qPrintable(lines.mid(8, maps - 8).join(QLatin1Char('\n'))));
    if (command == QLatin1String("null"))
        QCOMPARE(lines.value(3), QStringLiteral("address: 0x00000000"));
    // The memory map follows, with the program among its mappings.
    QVERIFY(lines.mid(maps + 1).join(QLatin1Char('\n')).contains(QLatin1String("lumo_crashclient")));
}

void tst_CrashDumpServer::cleanExitAndKill_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("kill");
    QTest::newRow("ends normally") << "exit" << false;
    QTest::newRow("hangs and is killed") << "hang" << true;
}

void tst_CrashDumpServer::cleanExitAndKill()
{
    QFETCH(QString, command);
    // This name hides the POSIX function inside the test, so the call below has to be written
    // ::kill.
    QFETCH(bool, kill);
    QProcess client;
    const qint64 pid = startClient(client, {QStringLiteral("--then"), command});
    QVERIFY(pid > 0);
    if (kill) {
        // Killing the client before its connected event is recorded would make the order checked
        // below depend on timing.
        QTRY_COMPARE(m_events.kinds(pid), QStringList{QStringLiteral("connected")});
        ::kill(pid_t(pid), SIGKILL);
    }
    QVERIFY(client.waitForFinished(10000));
    // Both ways of ending give the same two events. SIGKILL cannot be handled by the client, so
    // the server has to notice the end by itself and must not report a crash.
    QTRY_COMPARE(m_events.kinds(pid), (QStringList{QStringLiteral("connected"), QStringLiteral("exited")}));
    // The unused dump is gone.
    QTRY_VERIFY(QDir(m_dumps.path()).entryList(QDir::Files).isEmpty());
}

void tst_CrashDumpServer::entriesArriveWhole()
{
    QProcess client;
    // Asks for a value of 300 characters, one of 5000 and a count of 300 entries, so that one
    // value fits and the other two go past the limits checked below.
    QStringList args{QStringLiteral("--fill"), QStringLiteral("token=300"), QStringLiteral("--fill"), QStringLiteral("big=5000"),
                     QStringLiteral("--count"), QStringLiteral("300"), QStringLiteral("--then"), QStringLiteral("exit")};
    const qint64 pid = startClient(client, args);
    QVERIFY(pid > 0);
    // Two events, connected and exited, mean that the client is done; its record is then read from
    // the first of them.
    QTRY_COMPARE(m_events.kinds(pid).size(), 2);
    const CrashClientRecord record = m_events.all().first().client;
    // The entries count as complete although limits apply: 256 are kept out of the larger number
    // asked for, and the 5000 characters arrive as 4096. The value of 300 stays untouched.
    QVERIFY(record.entriesComplete());
    QCOMPARE(record.entries().size(), 256);
    QCOMPARE(record.entries().at(0), qMakePair(QStringLiteral("token"), QString(300, QLatin1Char('x'))));
    QCOMPARE(record.entries().at(1).second.size(), 4096);
    client.waitForFinished(5000);
}

void tst_CrashDumpServer::secondServerDoesNotStart()
{
    CrashDumpServer::Callbacks none;
    CrashDumpServer second(QStringLiteral("crash-services"), none, m_dumps.path());
    // The endpoint name is held by m_server from init(), so starting must fail, and without harm
    // to the server already running.
    QVERIFY(!second.start());
    QVERIFY(!second.isRunning());

    // The first still takes clients.
    QProcess client;
    // The client crashes right after registering. A full set of three events from the first server
    // shows that it still handles both registration and crash.
    const qint64 pid = startClient(client, {QStringLiteral("--then"), QStringLiteral("null")});
    QVERIFY(pid > 0);
    QVERIFY(client.waitForFinished(10000));
    QTRY_COMPARE(m_events.kinds(pid), (QStringList{QStringLiteral("connected"), QStringLiteral("crashed"), QStringLiteral("exited")}));
}

void tst_CrashDumpServer::refusesForeignPid()
{
    QProcess client;
    QString line;
    // The client claims the pid of this test process instead of its own. The return value is not
    // needed, as a refusal gives 0; the line and the exit code tell the outcome.
    startClient(client, {QStringLiteral("--claim-pid"), QString::number(::getpid()), QStringLiteral("--then"), QStringLiteral("exit")}, &line);
    QCOMPARE(line, QStringLiteral("refused"));
    QVERIFY(client.waitForFinished(5000));
    QCOMPARE(client.exitCode(), 3);
    // The refusal comes before any callback would run.
    QVERIFY(m_events.all().isEmpty());
    QVERIFY(QDir(m_dumps.path()).entryList(QDir::Files).isEmpty());
}

void tst_CrashDumpServer::refusesForeignUser()
{
    // Returns a reason why the test cannot run as another user, or an empty text if it can. A
    // machine without that ability skips the test and does not fail it.
    const QString blockedWhy = ForeignUser::unavailable(false);
    if (!blockedWhy.isEmpty())
        QSKIP(qPrintable(blockedWhy));
    // Kept out by the folder alone.
    QProcess blocked;
    blocked.start(ForeignUser::program(), ForeignUser::arguments(clientProgram(), {QStringLiteral("--then"), QStringLiteral("exit")}, false));
    QVERIFY(blocked.waitForFinished(10000));
    QCOMPARE(blocked.readAllStandardOutput().trimmed(), QByteArray("refused"));

    // Let through the folder, a peer of another user that registers is
    // refused by the server itself.
    const QString foreignWhy = ForeignUser::unavailable(true);
    // Reached after the first half has been checked, so a skip here still leaves that half tested.
    if (!foreignWhy.isEmpty())
        QSKIP(qPrintable(foreignWhy));
    const QByteArray registration = CrashRegistration::encode(0, {{QStringLiteral("lessonId"), QStringLiteral("7")}});
    // Must be announced before the client starts. QTest fails the test if the expected warning
    // does not arrive, so this line also checks that the server gave the user as the reason.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^CrashDumpServer refused a client of uid %1").arg(ForeignUser::kUid)));
    QProcess foreign;
    // The registration travels as hex because raw bytes do not fit in a program argument. The 3000
    // ms hold ends well before the 10000 ms wait, so the program can report that the server closed
    // the connection.
    foreign.start(ForeignUser::program(),
                  ForeignUser::arguments(QStringLiteral(LUMO_BIN_DIR "/lumo_ipcsend"),
                                         {QStringLiteral("--path"), m_server->path(), QStringLiteral("--raw"), QString::fromLatin1(registration.toHex()),
                                          QStringLiteral("--hold"), QStringLiteral("3000")},
                                         true));
    QVERIFY(foreign.waitForFinished(10000));
    const QByteArray out = foreign.readAllStandardOutput();
    QVERIFY2(out.contains("closed after"), out.constData());
    // A refused user must leave no trace: neither a callback nor a waiting dump file.
    QVERIFY(m_events.all().isEmpty());
    QVERIFY(QDir(m_dumps.path()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(tst_CrashDumpServer)
#include "tst_crashdumpserver.moc"
