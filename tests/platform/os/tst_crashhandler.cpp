/*
 * Forks a child process that crashes on purpose under CrashHandler, then judges from the parent
 * what the child left behind: its exit status, a log file and a file holding its standard error. A
 * data row names a Fault and the signal it should end in, runChild() turns the Fault into a
 * ChildResult, and the tests match that result against the report's format. The fault has to
 * happen in a child because the handler ends the process it runs in. Inside the child the order
 * matters: standard error is redirected and the handler installed before the log descriptor is
 * registered, and the fault comes last.
 */
#include "CrashHandler.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The data table carries these values as int, and crashIsReported() casts them back. Clean is the
// control case, in which trigger() returns without a fault.
enum class Fault { NullWrite, Abort, DivideByZero, IllegalInstruction, BusError, StackOverflow, Clean };

// Not static and not inlined, so the unwinder has a named frame to find.
__attribute__((noinline)) int overflow(int depth)
{
    // Volatile, so the write below is kept and each call really takes at least 512 bytes. An 8 MiB
    // stack is therefore used up within 16384 calls.
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (depth < 0) // never true; keeps the compiler from seeing endless recursion
        return 0;
    // Using pad[0] after the call keeps this from being a tail call, which could become a loop
    // that never grows the stack.
    return overflow(depth + 1) + pad[0];
}

// The undefined-behaviour check would stop a division by zero or a write
// through null before the processor traps; these probes want the trap itself.
__attribute__((noinline, no_sanitize("undefined"))) int divide(int numerator, int denominator)
{
    // Relies on the processor trapping an integer division by zero, as x86 does. ARM64 yields 0
    // instead, so there the child would exit normally and the row would fail.
    return numerator / denominator;
}

__attribute__((noinline, no_sanitize("undefined"))) void writeThrough(volatile int *p)
{
    *p = 1;
}

__attribute__((noinline)) void trigger(Fault fault)
{
    switch (fault) {
    case Fault::NullWrite: {
        // The pointer itself is volatile too, so its null value has to be loaded at run time and
        // cannot be reasoned away at compile time.
        volatile int *volatile p = nullptr;
        writeThrough(p);
        break;
    }
    // Needs no break, since std::abort() does not return.
    case Fault::Abort:
        std::abort();
    case Fault::DivideByZero: {
        // Both operands volatile: 1 / x is otherwise folded into a compare.
        volatile int numerator = 7;
        volatile int zero = 0;
        volatile int r = divide(numerator, zero);
        (void)r;
        break;
    }
    case Fault::IllegalInstruction:
        ::raise(SIGILL);
        break;
    case Fault::BusError:
        ::raise(SIGBUS);
        break;
    case Fault::StackOverflow:
        overflow(0);
        break;
    case Fault::Clean:
        break;
    }
}

struct ChildResult
{
    // Raw waitpid() word, to be read through the W* macros. If nothing was waited for it stays -1,
    // which WIFEXITED does not take for a normal exit, so the tests fail instead of passing by
    // accident.
    int status = -1;
    QByteArray log;
    QByteArray console;
};

// Runs one fault in a forked copy of the test and collects the traces. The child leaves through
// _exit(), so it runs none of the exit handlers inherited from the test and does not flush
// inherited stdio buffers a second time.
ChildResult runChild(Fault fault, const QString &dir, bool registerLog = true)
{
    const QByteArray logPath = QFile::encodeName(dir + QStringLiteral("/crash.log"));
    const QByteArray errPath = QFile::encodeName(dir + QStringLiteral("/stderr.txt"));
    const pid_t child = ::fork();
    if (child == 0) {
        const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, STDERR_FILENO);
        if (!CrashHandler::install())
            ::_exit(2);
        if (registerLog) {
            // With O_APPEND the handler's copy of the descriptor writes after the "before" line,
            // which lets the test see that earlier log content survives a crash.
            const int fd = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::write(fd, "before\n", 7);
            CrashHandler::setLogDescriptor(fd, ", , Line: 0, Content: ");
            // The owner may close its own descriptor; the handler keeps a copy.
            ::close(fd);
        }
        // Returns for Clean. Should a real fault fail to end the child, the status 0 that follows
        // gives the parent something to tell apart from the handler's exit code.
        trigger(fault);
        ::_exit(0);
    }
    ChildResult r;
    ::waitpid(child, &r.status, 0);
    QFile log(QString::fromLocal8Bit(logPath));
    // A child that registered no log creates no such file, so the result simply keeps an empty
    // log.
    if (log.open(QIODevice::ReadOnly))
        r.log = log.readAll();
    QFile err(QString::fromLocal8Bit(errPath));
    if (err.open(QIODevice::ReadOnly))
        r.console = err.readAll();
    return r;
}
}

// The handler's console report, from its first line on.
static QByteArray reportOf(const QByteArray &console)
{
    const int at = console.indexOf("ErrorCode: ");
    return at < 0 ? QByteArray() : console.mid(at);
}

class TestCrashHandler : public QObject
{
    Q_OBJECT
private slots:
    void crashIsReported_data();
    void crashIsReported();
    void withoutLogTheConsoleStillGetsTheReport();
    void cleanRunWritesNothing();
};

void TestCrashHandler::crashIsReported_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("null write") << int(Fault::NullWrite) << SIGSEGV;
    QTest::newRow("abort") << int(Fault::Abort) << SIGABRT;
    QTest::newRow("divide by zero") << int(Fault::DivideByZero) << SIGFPE;
    QTest::newRow("illegal instruction") << int(Fault::IllegalInstruction) << SIGILL;
    QTest::newRow("bus error") << int(Fault::BusError) << SIGBUS;
    // Runs on the alternate stack; without it the handler itself would fault.
    QTest::newRow("stack overflow") << int(Fault::StackOverflow) << SIGSEGV;
}

void TestCrashHandler::crashIsReported()
{
    QFETCH(int, fault);
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    const ChildResult r = runChild(Fault(fault), dir.path());

    // Holds only for a normal exit. A handler that restored the default action and raised the
    // signal again would fail here.
    QVERIFY2(WIFEXITED(r.status), "the handler must end the process itself");
    QCOMPARE(WEXITSTATUS(r.status), CrashHandler::exitCodeFor(signalNumber));

    // Expected order: "before", the stamped error line, the stamped CallStack line, then the
    // frames. Four lines therefore mean at least one frame.
    const QStringList lines = QString::fromUtf8(r.log).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 4, r.log.constData());
    QCOMPARE(lines.at(0), QStringLiteral("before"));
    // The signal as eight upper-case hex digits: SIGSEGV is 11, which becomes "0000000B".
    const QString code = QStringLiteral("%1").arg(signalNumber, 8, 16, QLatin1Char('0')).toUpper();
    // The address may be longer than eight digits, as 64-bit addresses often are, while the code
    // and flags are exactly eight.
    const QRegularExpression head(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) , , Line: 0, Content: "
                                                 "ErrorCode: %1, Address: [0-9A-F]{8,}, Flags: [0-9A-F]{8}$")
                                      .arg(code));
    const QRegularExpressionMatch m = head.match(lines.at(1));
    QVERIFY2(m.hasMatch(), qPrintable(lines.at(1)));
    // The stamp is local time, as the log's own lines are.
    const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 60);
    QVERIFY(lines.at(2).endsWith(QLatin1String(", , Line: 0, Content: CallStack:")));
    for (int i = 3; i < lines.size(); ++i)
        QVERIFY2(lines.at(i).contains(QLatin1String(" () : [ ")) && lines.at(i).endsWith(QLatin1String(" )")),
                 qPrintable(lines.at(i)));
    // The frames name the module that crashed.
    QVERIFY(r.log.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()));

    // A sanitizer of the build may speak first: the report is what follows.
    const QByteArray report = reportOf(r.console);
    QVERIFY2(report.startsWith("ErrorCode: " + code.toLatin1()), r.console.constData());
    QVERIFY(report.contains("\nCallStack:\n"));
}

void TestCrashHandler::withoutLogTheConsoleStillGetsTheReport()
{
    QTemporaryDir dir;
    const ChildResult r = runChild(Fault::NullWrite, dir.path(), false);
    QVERIFY(WIFEXITED(r.status));
    QCOMPARE(WEXITSTATUS(r.status), CrashHandler::exitCodeFor(SIGSEGV));
    QVERIFY(r.log.isEmpty());
    // SIGSEGV again gives 0000000B, and a write through null faults at address 0, so here the
    // address can be checked exactly.
    QVERIFY2(reportOf(r.console).startsWith("ErrorCode: 0000000B, Address: 00000000, Flags: "), r.console.constData());
}

void TestCrashHandler::cleanRunWritesNothing()
{
    QTemporaryDir dir;
    const ChildResult r = runChild(Fault::Clean, dir.path());
    QVERIFY(WIFEXITED(r.status));
    QCOMPARE(WEXITSTATUS(r.status), 0);
    QCOMPARE(r.log, QByteArray("before\n"));
    // No reportOf() here: the whole of standard error must be empty, not just free of a report.
    QVERIFY(r.console.isEmpty());
}

QTEST_MAIN(TestCrashHandler)
#include "tst_crashhandler.moc"
