/*
 * Simulates a writing pad: the test functions queue button, pen and break events, and a worker
 * thread hands them one by one to the registered callbacks. Every export goes through pad(), which
 * creates the process's one StandInPad on first use. Its state is guarded by m_mutex, which is let
 * go while a callback runs. The worker starts with the first accepted event and is ended when the
 * holder is destroyed. m_pending counts events that are queued or inside a callback, and waiting
 * for idle means waiting for it to reach zero.
 */
#include "DigitNoteTestControl.h"
#include "DigitNoteUSBController.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct PadEvent
{
    // Button uses values[0] only; PenData uses all five, as x, y, pressure, buttons and flags;
    // Break uses none.
    enum Kind { Button, PenData, Break } kind;
    int values[5];
};

// The pad's state and the thread that delivers its events. One per process,
// like the vendor's device handle. The thread holds the pad too, so that a
// thread stuck in a callback past the bound of stop() still finds it.
class StandInPad : public std::enable_shared_from_this<StandInPad>
{
public:
    static constexpr std::chrono::milliseconds kStopBound{3000};

    // No event after this; the thread is joined, or left when it does not
    // end within `bound` (a callback that does not return).
    void stop(std::chrono::milliseconds bound)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
        m_wake.notify_all();
        // The wait releases m_mutex, so run can take it, see m_stop and clear m_running. Without a
        // worker m_running is false already and the wait ends at once. A plain join here could
        // hang for as long as a callback does.
        const bool ended = m_exited.wait_for(lock, bound, [this] { return !m_running; });
        lock.unlock();
        if (!m_worker.joinable())
            return;
        if (ended)
            m_worker.join();
        else
            m_worker.detach();
    }

    int connect()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Failed attempts count too: with the pad unplugged the count still goes up and 1 is
        // returned.
        ++m_connectCount;
        if (!m_plugged)
            return 1;
        m_connected = true;
        return 0;
    }

    int disconnect()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connected = false;
        return 0;
    }

    void setDataCallBack(DigitNoteMouseDataCallBack cb) { std::lock_guard<std::mutex> l(m_mutex); m_data = cb; }
    void setButtonCallBack(DigitNoteMouseButtonCallBack cb) { std::lock_guard<std::mutex> l(m_mutex); m_button = cb; }
    void setBreakCallBack(DigitNoteBreakConnectedCallBack cb) { std::lock_guard<std::mutex> l(m_mutex); m_break = cb; }

    void reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plugged = true;
        m_connected = false;
        m_connectCount = 0;
        m_delivered = 0;
        // Only events still queued are taken off the count. One whose callback is running stays
        // pending until run counts it down: with two queued and one running, m_pending goes from 3
        // to 1 and waitIdle still waits for that one.
        m_pending -= int(m_queue.size());
        m_queue.clear();
        m_idle.notify_all();
    }

    void setPlugged(bool plugged)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plugged = plugged;
        if (!plugged)
            m_connected = false;
    }

    bool isConnected() { std::lock_guard<std::mutex> l(m_mutex); return m_connected; }
    int connectCount() { std::lock_guard<std::mutex> l(m_mutex); return m_connectCount; }
    int deliveredCount() { std::lock_guard<std::mutex> l(m_mutex); return m_delivered; }

    // A disconnected pad sends nothing.
    bool post(const PadEvent &event, bool onlyWhenConnected)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop || (onlyWhenConnected && !m_connected))
                return false;
            if (!m_worker.joinable()) {
                // Set under the lock before the thread exists, so a stop that comes before run
                // gets going still waits for it.
                m_running = true;
                m_worker = std::thread([self = shared_from_this()] { self->run(); });
            }
            m_queue.push_back(event);
            ++m_pending;
        }
        m_wake.notify_all();
        return true;
    }

    void pullCable()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_plugged = false;
            m_connected = false;
        }
        // The connection is already down here, so the connected check is switched off; with it the
        // break event would be refused. Events queued earlier are delivered first.
        post(PadEvent{PadEvent::Break, {0, 0, 0, 0, 0}}, false);
    }

    bool waitIdle(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // m_pending drops only after a callback has returned, so an empty queue alone does not end
        // the wait. Called from within a callback this runs into the time-out, since that event is
        // itself still pending.
        return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_pending == 0; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) {
                m_running = false;
                m_exited.notify_all();
                return;
            }
            const PadEvent event = m_queue.front();
            m_queue.pop_front();
            // Copied under the lock, so a callback replaced from another thread meanwhile takes
            // effect with the next event.
            DigitNoteMouseDataCallBack data = m_data;
            DigitNoteMouseButtonCallBack button = m_button;
            DigitNoteBreakConnectedCallBack brk = m_break;
            // Callbacks run unlocked: they may call back into the library.
            lock.unlock();
            switch (event.kind) {
            case PadEvent::Button:
                if (button)
                    button(event.values[0]);
                break;
            case PadEvent::PenData:
                if (data)
                    data(event.values[0], event.values[1], event.values[2], event.values[3], event.values[4]);
                break;
            case PadEvent::Break:
                if (brk)
                    brk();
                break;
            }
            lock.lock();
            // Counted even when no callback was registered for the event.
            ++m_delivered;
            --m_pending;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::condition_variable m_exited;
    std::deque<PadEvent> m_queue;
    std::thread m_worker;
    bool m_stop = false;
    bool m_running = false;
    bool m_plugged = true;
    bool m_connected = false;
    int m_connectCount = 0;
    int m_delivered = 0;
    int m_pending = 0;
    DigitNoteMouseDataCallBack m_data = nullptr;
    DigitNoteMouseButtonCallBack m_button = nullptr;
    DigitNoteBreakConnectedCallBack m_break = nullptr;
};

// Ends the pad's thread, bounded, when the library goes.
struct PadHolder
{
    std::shared_ptr<StandInPad> pad = std::make_shared<StandInPad>();
    ~PadHolder() { pad->stop(StandInPad::kStopBound); }
};

StandInPad &pad()
{
    static PadHolder holder;
    return *holder.pad;
}

} // namespace

extern "C" {

int connectMouse() { return pad().connect(); }
int disconnectMouse() { return pad().disconnect(); }
void SetCallBackForMouseData(DigitNoteMouseDataCallBack callback) { pad().setDataCallBack(callback); }
void SetCallBackForMouseButton(DigitNoteMouseButtonCallBack callback) { pad().setButtonCallBack(callback); }
void SetCallBackForBreakConnected(DigitNoteBreakConnectedCallBack callback) { pad().setBreakCallBack(callback); }

void digitNoteTestReset() { pad().reset(); }
void digitNoteTestSetPlugged(int plugged) { pad().setPlugged(plugged != 0); }
int digitNoteTestIsConnected() { return pad().isConnected() ? 1 : 0; }
int digitNoteTestConnectCount() { return pad().connectCount(); }

int digitNoteTestPressButton(int button)
{
    return pad().post(PadEvent{PadEvent::Button, {button, 0, 0, 0, 0}}, true) ? 1 : 0;
}

int digitNoteTestSendPenData(int x, int y, int pressure, int buttons, int flags)
{
    return pad().post(PadEvent{PadEvent::PenData, {x, y, pressure, buttons, flags}}, true) ? 1 : 0;
}

void digitNoteTestBreakConnection() { pad().pullCable(); }
int digitNoteTestWaitIdle(int timeoutMs) { return pad().waitIdle(timeoutMs) ? 1 : 0; }
int digitNoteTestDeliveredCount() { return pad().deliveredCount(); }

}
