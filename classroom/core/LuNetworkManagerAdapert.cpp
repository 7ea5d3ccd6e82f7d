/*
 * Starts a line measurement on every timer tick and on each call of getNetworkStatus(), each on
 * its own worker thread with its own copy of the address. Workers are children of this object, and
 * a new one starts even while an earlier one still runs.
 */
#include "LuNetworkManagerAdapert.h"

#include <QTimer>

LuNetworkManagerAdapert::LuNetworkManagerAdapert(QObject *parent)
    : LuNetworkManagerAdapert(LuNetworkManager::Options(), 60000, parent)
{
}

LuNetworkManagerAdapert::LuNetworkManagerAdapert(const LuNetworkManager::Options &options, int intervalMs,
                                                 QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &LuNetworkManagerAdapert::getNetworkStatus);
    m_timer->start(intervalMs);
}

LuNetworkManagerAdapert::~LuNetworkManagerAdapert()
{
    // The QObject destructor later deletes the remaining children, and each worker's destructor
    // waits for its thread.
    m_timer->stop();
    // Ask every running worker to stop first, so they end together.
    for (LuNetworkManager *worker : findChildren<LuNetworkManager *>(QString(), Qt::FindDirectChildrenOnly))
        worker->requestInterruption();
}

void LuNetworkManagerAdapert::setNetIp(const QString &IPAddress)
{
    m_address = IPAddress;
}

void LuNetworkManagerAdapert::getNetworkStatus()
{
    auto *worker = new LuNetworkManager(m_options, this);
    connect(worker, &LuNetworkManager::sigNetworkStatus, this, &LuNetworkManagerAdapert::sigNetworkInfo);
    worker->startPing(m_address);
}
