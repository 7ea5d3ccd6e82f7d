#pragma once
#include <QList>
#include <QObject>

class QEventLoop;

// The suite's one blocking wait: a nested event loop on the calling thread,
// ended by a signal or by its bound, whichever comes first. Events keep
// flowing meanwhile, so a second wait may start inside the first; each wait
// has its own timer and never ends another's.
//
//   BoundedWait wait;
//   wait.endOn(reply, &QNetworkReply::finished);
//   const bool signalled = wait.wait(5000);
//
// A signal from another thread is delivered through this thread's loop.
class BoundedWait
{
public:
    BoundedWait();
    ~BoundedWait();
    BoundedWait(const BoundedWait &) = delete;
    BoundedWait &operator=(const BoundedWait &) = delete;

    // Connect before starting what emits the signal: an emission that comes
    // before wait() makes it return at once.
    template <typename Sender, typename Signal>
    void endOn(const Sender *sender, Signal signal)
    {
        m_connections.append(QObject::connect(sender, signal, m_context, [this] { end(); }));
    }

    // Ends the wait now, or makes the next wait() return at once.
    void end();
    bool ended() const { return m_ended; }

    // Runs the loop until end() or `boundMs` pass (at once for boundMs <= 0
    // unless already ended). True when end() came first.
    bool wait(int boundMs);

    // Waits for one signal; `start` runs after the connection is made.
    template <typename Sender, typename Signal, typename Start>
    static bool until(const Sender *sender, Signal signal, int boundMs, Start start)
    {
        BoundedWait w;
        w.endOn(sender, signal);
        start();
        return w.wait(boundMs);
    }
    template <typename Sender, typename Signal>
    static bool until(const Sender *sender, Signal signal, int boundMs)
    {
        return until(sender, signal, boundMs, [] {});
    }

    // Only the bound: lets events run for `ms`.
    static void pause(int ms);

private:
    QObject *m_context = nullptr;   // receives the signals, in this thread
    QEventLoop *m_running = nullptr; // the loop of wait(), while it runs
    QList<QMetaObject::Connection> m_connections;
    bool m_ended = false;
};
