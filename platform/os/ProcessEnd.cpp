/*
 * Ends the current process after running the registered flush hooks in the order they were added.
 * The hook list is shared and guarded by hookMutex().
 */
#include "ProcessEnd.h"

#include <QMutex>
#include <QVector>

#include <cstdlib>
#include <unistd.h>

namespace {
QMutex &hookMutex()
{
    static QMutex m;
    return m;
}
QVector<ProcessEnd::Hook> &hooks()
{
    static QVector<ProcessEnd::Hook> h;
    return h;
}
std::function<void(int)> &exitFn()
{
    static std::function<void(int)> f;
    return f;
}
}

void ProcessEnd::addFlushHook(const Hook &hook)
{
    QMutexLocker lock(&hookMutex());
    hooks().append(hook);
}

void ProcessEnd::runFlushHooks()
{
    QVector<Hook> copy;
    {
        QMutexLocker lock(&hookMutex());
        // Hooks run from a copy with the lock released, so one may call addFlushHook() without
        // deadlock; its addition waits for the next run.
        copy = hooks();
    }
    for (const Hook &h : copy)
        h();
}

void ProcessEnd::setExitFunction(const std::function<void(int)> &exitFunction)
{
    exitFn() = exitFunction;
}

void ProcessEnd::endOwnProcess(int exitCode)
{
    runFlushHooks();
    // If the replacement returns, _exit still follows and keeps the noreturn promise. _exit skips
    // atexit handlers and static destructors, so unsaved data must be flushed by a hook.
    if (exitFn())
        exitFn()(exitCode);
    ::_exit(exitCode);
}
