/*
 * Hands work or a quit request to another thread and waits for it with a time limit.
 */
#include "ThreadStop.h"

#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

#include <memory>

bool ThreadStop::runOn(QObject *context, const std::function<void()> &job, int ms)
{
    if (QThread::currentThread() == context->thread()) {
        job();
        return true;
    }
    // Shared ownership keeps the semaphore alive for a job that runs after the wait timed out.
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(context, [job, done] {
        job();
        done->release();
    }, Qt::QueuedConnection);
    return done->tryAcquire(1, ms);
}

bool ThreadStop::quitAndWait(QThread *thread, int ms)
{
    thread->quit();
    return thread->wait(ms);
}
