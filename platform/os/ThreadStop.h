#pragma once
#include <functional>

class QObject;
class QThread;

// Ending a helper thread from outside it, each step with a bound, so that a
// thread stuck in a callback cannot hold its caller for ever. Callers take
// no lock of their own across these calls: a callback on that thread may
// need it to finish.
class ThreadStop
{
public:
    static constexpr int kBoundMs = 3000;

    // Runs `job` on `context`'s thread and waits for it at most `ms`. False
    // when it did not run in time; it may still run later, so it may only
    // touch what outlives the caller's wait (the caller then keeps it).
    static bool runOn(QObject *context, const std::function<void()> &job, int ms = kBoundMs);
    // quit() and at most `ms` for the thread to end. False when it is still
    // running: the caller must then neither delete it nor what it runs.
    static bool quitAndWait(QThread *thread, int ms = kBoundMs);
};
