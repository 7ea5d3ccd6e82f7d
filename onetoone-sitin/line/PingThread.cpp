/*
 * Pings one address off the calling thread and emits a single result from run(). startPing stores
 * the address before the thread starts; the destructor sets the stop flag, which the running ping
 * polls.
 */
#include "PingThread.h"

#include "platform/os/PingReport.h"

#include <QDebug>

namespace onetoone_sitin {

PingRunner::Options PingThread::sitinOptions()
{
    PingRunner::Options o;
    o.count = 5;
    o.replyWaitSeconds = 1;
    o.boundMs = 10000;
    return o;
}

PingThread::PingThread(QObject *parent, const PingRunner::Options &options)
    : QThread(parent)
    , m_options(options)
{
    // The object must live on the heap and not be used once finished.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

PingThread::~PingThread()
{
    // An owner going away ends a ping still running instead of waiting for it.
    m_stopping.storeRelease(1);
    // A QThread destroyed while running aborts the program, so the flag comes first and then this
    // wait.
    wait();
}

void PingThread::startPing(const QString &address)
{
    m_address = address;
    start(QThread::InheritPriority);
}

void PingThread::run()
{
    const PingRunner::Result result =
        PingRunner::run(m_address, m_options, [this] { return m_stopping.loadAcquire() != 0; });
    qDebug().noquote() << "====m_address====" << m_address;
    const PingReport report = PingReport::fromOutput(QString::fromLocal8Bit(result.output));
    if (!result.started || result.timedOut || !report.valid) {
        emit sigSendPingInfor(m_address, QStringLiteral("1"), QStringLiteral("-1"));
        return;
    }
    emit sigSendPingInfor(m_address, report.lost, report.delay);
}

} // namespace onetoone_sitin
