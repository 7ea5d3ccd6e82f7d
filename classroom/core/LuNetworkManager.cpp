/*
 * Measures the line once per object: run() pings the address on the worker thread, samples the
 * processor load, grades the result and emits it in one signal. A ping that does not start, times
 * out, is cancelled or yields no statistics ends the run without a signal. Interruption is checked
 * during the ping, during the sampling and before the emit.
 */
#include "LuNetworkManager.h"

#include "platform/os/CpuTimes.h"
#include "platform/os/PingReport.h"

#include <QDebug>
#include <QElapsedTimer>

LuNetworkManager::LuNetworkManager(QObject *parent)
    : LuNetworkManager(Options(), parent)
{
}

LuNetworkManager::LuNetworkManager(const Options &options, QObject *parent)
    : QThread(parent)
    , m_options(options)
{
    // The deletion is queued to the thread the object lives in, so create it on the heap and keep
    // no pointer once it has started.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

LuNetworkManager::~LuNetworkManager()
{
    // The owner may go while a measurement runs: end it rather than abort.
    requestInterruption();
    wait();
}

void LuNetworkManager::startPing(const QString &address)
{
    m_address = address;
    start();
}

QString LuNetworkManager::gradeOf(const PingReport &report)
{
    if (!report.answered)
        return QStringLiteral("1");
    // The limits are inclusive: 60 gives "3", 61 and 150 give "2", 151 gives "1".
    const int delay = report.delay.toInt();
    if (delay > 150)
        return QStringLiteral("1");
    if (delay > 60)
        return QStringLiteral("2");
    return QStringLiteral("3");
}

int LuNetworkManager::cpuRate()
{
    CpuTimes::Sample before;
    if (!CpuTimes::read(&before))
        return 0;
    QElapsedTimer clock;
    clock.start();
    // Sleeps in slices of at most 50 ms, so an interruption ends the wait early; the lower bound
    // of 1 covers a remainder that has just reached zero.
    while (clock.elapsed() < m_options.cpuSampleMs && !isInterruptionRequested())
        QThread::msleep(qBound<qint64>(1, m_options.cpuSampleMs - clock.elapsed(), 50));
    CpuTimes::Sample after;
    if (!CpuTimes::read(&after))
        return 0;
    return CpuTimes::loadPercent(before, after);
}

void LuNetworkManager::run()
{
    const PingRunner::Result result =
        PingRunner::run(m_address, m_options.ping, [this] { return isInterruptionRequested(); });
    if (!result.started || result.timedOut || result.cancelled) {
        qWarning() << "LuNetworkManager::run no measurement"
                   << (result.refused ? "(address refused)" : result.timedOut ? "(time out)" : "");
        return;
    }
    const PingReport report = PingReport::fromOutput(QString::fromLocal8Bit(result.output));
    if (!report.valid) {
        qWarning() << "LuNetworkManager::run no ping statistics" << QString::fromLocal8Bit(result.errorOutput).trimmed();
        return;
    }
    const int cpu = cpuRate();
    if (isInterruptionRequested())
        return;
    emit sigNetworkStatus(gradeOf(report), report.delay, report.lost, QString::number(cpu));
}
