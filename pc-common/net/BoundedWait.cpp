/*
 * Blocks by running a local event loop that either end() or a single-shot timer quits.
 */
#include "BoundedWait.h"

#include <QEventLoop>
#include <QTimer>

BoundedWait::BoundedWait()
    : m_context(new QObject)
{
}

BoundedWait::~BoundedWait()
{
    // The connected lambdas capture this object, so they must be cut before it goes.
    for (const QMetaObject::Connection &c : qAsConst(m_connections))
        QObject::disconnect(c);
    delete m_context;
}

void BoundedWait::end()
{
    m_ended = true;
    if (m_running)
        m_running->quit();
}

bool BoundedWait::wait(int boundMs)
{
    // m_ended is never reset, so later waits also return at once.
    if (m_ended || boundMs <= 0)
        return m_ended;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait early
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(boundMs);
    m_running = &loop;
    loop.exec();
    m_running = nullptr;
    return m_ended;
}

void BoundedWait::pause(int ms)
{
    BoundedWait w;
    w.wait(ms);
}
