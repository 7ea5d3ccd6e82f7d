/*
 * Runs one ping on a worker thread and turns its output into a short text or a step of the device
 * scan. startPing() stores the arguments and starts the thread, run() does the work there, and the
 * mode decides which signal carries the result. The stop flag is atomic because the destructor
 * sets it from another thread.
 */
#include "PingThreadManager.h"

#include "platform/os/PingReport.h"

#include <QDebug>

PingThreadManager::PingThreadManager(QObject *parent)
    : PingThreadManager(Options(), parent)
{
}

PingThreadManager::PingThreadManager(const Options &options, QObject *parent)
    : QThread(parent)
    , m_options(options)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

PingThreadManager::~PingThreadManager()
{
    // Raised before wait(), so the running ping sees it and ends early; otherwise wait() would
    // last until the ping's own time limit.
    m_stopping.storeRelease(1);
    wait();
}

QString PingThreadManager::resultOf(const PingRunner::Result &run)
{
    if (!run.started || run.timedOut || run.cancelled)
        return QStringLiteral("-1");
    const PingReport report = PingReport::fromOutput(QString::fromUtf8(run.output));
    if (!report.valid || report.delay.isEmpty())
        return QStringLiteral("-1");
    return report.delay;
}

void PingThreadManager::startPing(const QString &address, int pingMode, const QString &count)
{
    m_address = address;
    m_pingMode = pingMode;
    m_count = count;
    start(QThread::InheritPriority);
}

void PingThreadManager::run()
{
    PingRunner::Options options;
    options.program = m_options.program;
    // Text that is not a number converts to 0 and is raised to 1.
    options.count = qBound(1, m_count.toInt(), 100);
    options.replyWaitSeconds = m_options.replyWaitSeconds;
    // With 5 pings, a 1 second wait and 3000 ms of slack the limit is 8000 ms.
    options.boundMs = options.count * options.replyWaitSeconds * 1000 + m_options.slackMs;
    const PingRunner::Result run =
        PingRunner::run(m_address, options, [this] { return m_stopping.loadAcquire() != 0; });
    // The owner is going away, so no signal is sent.
    if (run.cancelled)
        return;
    const QString result = resultOf(run);
    const bool usable = result != QLatin1String("-1");
    if (!usable) {
        qDebug().noquote() << "===ping::fail====" << m_pingMode;
        emit sigPingInfo(result);
    } else if (m_pingMode == InternetDelay) {
        emit sigPingInfo(result);
    } else if (m_pingMode == RouterDelay) {
        emit sigPingRouting(result);
    }
    if (m_pingMode != DeviceScan)
        return;

    if (usable && !result.contains(QLatin1Char('(')))
        emit sigDeviceCount();
    // The chain goes on after an address that did not answer in a usable
    // form too; otherwise the scan would never reach the router ping.
    const QString last = m_address.section(QLatin1Char('.'), 3, 3);
    // The last part of the address drives the scan: 40 asks for 41 to 60, 240 for 241 to 255, and
    // 255 ends it.
    const int n = last.toInt();
    if (n > 0 && n % 20 == 0 && n <= 254)
        emit sigPingTowRouting(n + 1, qMin(n + 20, 255));
    else if (last == QLatin1String("255"))
        emit sigPingComplete();
}
