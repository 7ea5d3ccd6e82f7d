/*
 * Runs the system ping for one address and collects its output, exit code and the way it ended.
 * run() checks the address before starting anything, then waits in short slices while watching for
 * a cancel or the time bound. Each exit path fills in the Result flags, so a caller looks at
 * refused and started before using the output. The process has its locale forced to C, which keeps
 * the statistics wording fixed.
 */
#include "PingRunner.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

bool PingRunner::isAcceptableAddress(const QString &address)
{
    // 253 characters is the longest a DNS name can be in text form. A leading "-" could be read as
    // an option.
    if (address.isEmpty() || address.size() > 253 || address.startsWith(QLatin1Char('-')))
        return false;
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9.-]+$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*$"));
    return hostName.match(address).hasMatch() || ipv6.match(address).hasMatch();
}

QStringList PingRunner::arguments(const Options &options, const QString &address)
{
    // "--" ends the options, so the address is taken as an operand whatever it starts with.
    return {QStringLiteral("-c"), QString::number(options.count),
            QStringLiteral("-W"), QString::number(options.replyWaitSeconds),
            QStringLiteral("--"), address};
}

PingRunner::Result PingRunner::run(const QString &address, const Options &options,
                                   const std::function<bool()> &cancelled)
{
    Result result;
    if (!isAcceptableAddress(address)) {
        qWarning() << "PingRunner::run refused an address that is not an IP or host name";
        result.refused = true;
        return result;
    }

    QProcess process;
    // The parser reads the untranslated statistics lines.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);

    QElapsedTimer clock;
    clock.start();
    process.start(options.program, arguments(options, address), QIODevice::ReadOnly);
    // A program that cannot be started leaves started false and exitCode at -1.
    if (!process.waitForStarted(options.boundMs)) {
        qWarning() << "PingRunner::run cannot start" << options.program << process.errorString();
        return result;
    }
    result.started = true;

    // Short slices, so that a cancel or the bound ends the wait promptly.
    while (!process.waitForFinished(50)) {
        // waitForFinished() also returns false when the process is already over, and without this
        // test the loop would go on until the bound.
        if (process.state() == QProcess::NotRunning)
            break;
        // Checked before the bound, so a run that meets both is reported as cancelled and not as
        // timed out.
        if (cancelled && cancelled()) {
            result.cancelled = true;
            break;
        }
        // The clock began before start(), so the time taken to launch counts too.
        if (clock.elapsed() >= options.boundMs) {
            qWarning() << "PingRunner::run time out after" << options.boundMs << "ms";
            result.timedOut = true;
            break;
        }
    }
    // Reached with a live process only after a cancel or timeout. The wait lets the killed process
    // be collected before its status and output are read.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
    }
    // Death by a signal, kill() included, is not a normal exit and gives -1. Whatever was printed
    // before that is still returned.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errorOutput = process.readAllStandardError();
    return result;
}
