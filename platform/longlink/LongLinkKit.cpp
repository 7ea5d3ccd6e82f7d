/*
 * Forwards the program's calls to a link engine that lives on a thread of its own. Settings are
 * kept in one mutex-guarded state: onCreate copies them all into a Config, and later address,
 * timing and foreground changes are also posted to the running engine. The callback and the packer
 * hooks have to be set before onCreate, which otherwise refuses to start. onDestroy detaches
 * engine and thread under the lock and stops them outside it.
 */
#include "LongLinkKit.h"

#include "platform/os/ThreadStop.h"

#include "KitLog.h"
#include "KitStnCallback.h"
#include "LongLinkEngine.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>

namespace mars {
namespace stn {

namespace {

struct KitState
{
    // Guards every field except status, which is atomic so that the engine can write it and
    // longLinkStatus can read it without the lock.
    std::mutex mutex;
    Callback *callback = nullptr;
    app::Callback *appCallback = nullptr;
    PackerHooks *hooks = nullptr;
    std::string host;
    std::vector<uint16_t> ports;
    std::string debugIp;
    bool foreground = true;
    LongLinkKit::Timings timings;
    // Set and cleared together with engine; a non-null engine is what counts as created.
    QThread *thread = nullptr;
    LongLinkEngine *engine = nullptr;
    std::atomic<int> status{LongLinkKit::StatusIdle};
    bool postRoutineAdded = false;
};

KitState &state()
{
    static KitState *s = new KitState; // outlives every static that might still call in
    return *s;
}

// Runs f on the network thread; false when the kit is not created.
template<typename F>
bool post(F f)
{
    KitState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.engine)
        return false;
    LongLinkEngine *engine = s.engine;
    // Queued while the lock is held: onDestroy needs the same lock to detach the engine, so the
    // pointer cannot be retired between the check and this call. As the engine is the context
    // object, Qt drops the call if the engine is deleted before it runs.
    QMetaObject::invokeMethod(engine, [engine, f] { f(engine); }, Qt::QueuedConnection);
    return true;
}

void destroyAtExit()
{
    LongLinkKit::onDestroy();
}

} // namespace

void LongLinkKit::setCallback(Callback *callback)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().callback = callback;
}

void LongLinkKit::setAppCallback(app::Callback *callback)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().appCallback = callback;
}

void LongLinkKit::setPackerHooks(PackerHooks *hooks)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().hooks = hooks;
}

void LongLinkKit::onCreate()
{
    KitState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.engine)
        return;
    if (!s.callback || !s.hooks) {
        KitLog::warning("LongLinkKit::onCreate", "callback and packer hooks must be set first");
        return;
    }
    LongLinkEngine::Config config;
    config.callback = s.callback;
    config.appCallback = s.appCallback;
    config.hooks = s.hooks;
    config.host = s.host;
    config.ports = s.ports;
    config.debugIp = s.debugIp;
    config.timings = s.timings;

    s.status.store(StatusIdle);
    s.thread = new QThread;
    s.thread->setObjectName(QStringLiteral("longlink"));
    s.engine = new LongLinkEngine(&s.status);
    // Queued calls run on the thread their receiver belongs to, so this move is what puts every
    // posted call on the network thread. Qt only moves objects without a parent, hence none is
    // given.
    s.engine->moveToThread(s.thread);
    // Timers and the socket must die on the thread that made them.
    QObject::connect(s.thread, &QThread::finished, s.engine, &QObject::deleteLater);
    s.thread->start();
    LongLinkEngine *engine = s.engine;
    const bool foreground = s.foreground;
    // Queued before the lock is released, so start comes ahead of anything post adds later; Qt
    // delivers equal-priority events to one receiver in order.
    QMetaObject::invokeMethod(engine, [engine, config, foreground] {
        engine->start(config);
        engine->setForeground(foreground);
    }, Qt::QueuedConnection);
    // Without an application object the flag stays false, and a later onCreate gets another chance
    // to register. Once registered, the routine serves every later create and destroy cycle.
    if (!s.postRoutineAdded && QCoreApplication::instance()) {
        // The thread must stop before the application object it runs under.
        qAddPostRoutine(destroyAtExit);
        s.postRoutineAdded = true;
    }
}

void LongLinkKit::onForeground(bool foreground)
{
    {
        // The inner scope releases the mutex before post, which locks it again; the mutex is not
        // recursive.
        std::lock_guard<std::mutex> lock(state().mutex);
        state().foreground = foreground;
    }
    post([foreground](LongLinkEngine *e) { e->setForeground(foreground); });
}

void LongLinkKit::onDestroy()
{
    KitState &s = state();
    QThread *thread = nullptr;
    LongLinkEngine *engine = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.engine)
            return;
        // The steps below wait for this thread, which cannot finish while it is the one waiting.
        // The kit stays created.
        if (QThread::currentThread() == s.thread) {
            KitLog::warning("LongLinkKit::onDestroy", "cannot end the kit from its own thread");
            return;
        }
        thread = s.thread;
        engine = s.engine;
        // From here post refuses new calls and a second onDestroy returns early, even while the
        // old engine is still shutting down.
        s.thread = nullptr;
        s.engine = nullptr;
    }
    // Outside the kit's lock: the engine's callbacks take it.
    if (!ThreadStop::runOn(engine, [engine] { engine->shutdown(); }))
        KitLog::warning("LongLinkKit::onDestroy", "the link thread did not shut down in its bound");
    // Destroying a QThread object that is still running aborts the program, so it is freed only
    // after a successful wait.
    if (ThreadStop::quitAndWait(thread))
        delete thread;
    else
        KitLog::warning("LongLinkKit::onDestroy", "the link thread did not end in its bound; it is left running");
    s.status.store(StatusIdle);
}

bool LongLinkKit::isCreated()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().engine != nullptr;
}

void LongLinkKit::setLongLinkAddress(const std::string &host, const std::vector<uint16_t> &ports,
                                     const std::string &debugIp)
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().host = host;
        state().ports = ports;
        state().debugIp = debugIp;
    }
    post([host, ports, debugIp](LongLinkEngine *e) { e->setAddress(host, ports, debugIp); });
}

void LongLinkKit::makesureLongLinkConnected()
{
    if (!post([](LongLinkEngine *e) { e->makeSureConnected(); }))
        KitLog::warning("LongLinkKit::makesureLongLinkConnected", "the kit is not created");
}

void LongLinkKit::startTask(const KitTask &task)
{
    if (post([task](LongLinkEngine *e) { e->addTask(task); }))
        return;
    KitLog::warning("LongLinkKit::startTask", "the kit is not created");
    Callback *callback = nullptr;
    {
        // The pointer is copied out and the lock released before onTaskEnd, since a callback that
        // calls the kit again would otherwise block on the mutex.
        std::lock_guard<std::mutex> lock(state().mutex);
        callback = state().callback;
    }
    // Every task gets its end report, so its owner can let go of it.
    if (callback)
        callback->onTaskEnd(task.taskId, task.userContext, KitTask::ErrorLocal, -1);
}

void LongLinkKit::setTimings(const Timings &timings)
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().timings = timings;
    }
    post([timings](LongLinkEngine *e) { e->setTimings(timings); });
}

LongLinkKit::Timings LongLinkKit::timings()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().timings;
}

int LongLinkKit::longLinkStatus()
{
    return state().status.load();
}

} // namespace stn
} // namespace mars
