/*
 * Runs a CrashDumpServerWorker on a thread of its own and gives the owner a plain start and stop.
 * Both calls block until the worker has carried them out, and m_thread is set only while a started
 * worker exists.
 */
#include "CrashDumpServer.h"

#include "CrashDumpServerWorker.h"
#include "platform/os/LocalEndpoint.h"

#include <QMetaObject>
#include <QThread>

CrashDumpServer::CrashDumpServer(const QString &endpointName, const Callbacks &callbacks, const QString &dumpFolder)
    : m_path(LocalEndpoint::socketPath(endpointName))
    , m_callbacks(callbacks)
    , m_dumpFolder(dumpFolder)
{
}

CrashDumpServer::~CrashDumpServer()
{
    stop();
}

bool CrashDumpServer::start()
{
    if (m_thread)
        return true;
    if (m_path.isEmpty())
        return false;
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("CrashDumpServer"));
    auto *worker = new CrashDumpServerWorker(m_path, m_callbacks, m_dumpFolder);
    worker->moveToThread(thread);
    // The worker is deleted on its own thread as that thread finishes, so no code here deletes it.
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    thread->start();
    bool ok = false;
    QMetaObject::invokeMethod(worker, "start", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, ok));
    if (!ok) {
        thread->quit();
        thread->wait();
        delete thread;
        return false;
    }
    m_thread = thread;
    m_worker = worker;
    return true;
}

void CrashDumpServer::stop()
{
    if (!m_thread)
        return;
    // Waits for the worker thread, so a callback must not destroy the server: it would wait for
    // itself.
    QMetaObject::invokeMethod(m_worker, "stop", Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_worker = nullptr;
}
