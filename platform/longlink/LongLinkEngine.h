/*
 * Declares the QObject that does the link's work on its own thread. LongLinkKit.cpp creates it,
 * moves it to that thread and drives it by queued calls: start with a Config first, then setters
 * and addTask, and shutdown last. Phase tracks how far the connection has got, while each task
 * sits in one of three deques according to how far its bytes have got.
 */
#pragma once
#include "KitTask.h"
#include "LinkBuffer.h"
#include "LongLinkKit.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;
class QTimer;

namespace mars {
namespace stn {

class longlink_tracker;

// The kit's network thread: every slot runs there, so nothing in here needs a
// lock; only the status number is read from other threads.
class LongLinkEngine : public QObject
{
    Q_OBJECT
public:
    // A snapshot that onCreate fills and the queued start call carries over. Later address and
    // timing changes have their own setters, but the three pointers have none, so a pointer set on
    // the kit afterwards reaches the engine only at the next onCreate.
    struct Config
    {
        Callback *callback = nullptr;
        app::Callback *appCallback = nullptr;
        PackerHooks *hooks = nullptr;
        std::string host;
        std::vector<uint16_t> ports;
        std::string debugIp;
        LongLinkKit::Timings timings;
    };

    // The atomic must outlive the engine. The kit passes the one in its never-freed state, so it
    // stays valid even for an engine whose thread could not be stopped.
    explicit LongLinkEngine(std::atomic<int> *status);
    // Defined out of line because m_tracker is a unique_ptr to a type that is only
    // forward-declared here; deleting it needs the complete longlink_tracker.
    ~LongLinkEngine() override;

    void start(const Config &config);
    // Has to run on the engine's own thread, before that thread is told to quit.
    void shutdown();
    void setAddress(const std::string &host, const std::vector<uint16_t> &ports, const std::string &debugIp);
    void setTimings(const LongLinkKit::Timings &timings);
    void setForeground(bool foreground);
    void makeSureConnected();
    void addTask(const KitTask &task);

private:
    enum class Phase { Down, Connecting, Identifying, Up };
    struct Endpoint
    {
        std::string host;
        uint16_t port = 0;
    };
    struct Pending
    {
        KitTask task;
        qint64 deadline = 0;
        quint64 endOffset = 0;
    };

    void tryNext();
    void buildCandidates();
    void onConnected();
    void onSocketDown();
    void onReadyRead();
    void onBytesWritten(qint64 bytes);
    void onNoop();
    void onSilence();
    void onTaskTimer();

    void established();
    void attemptFailed(const std::string &why);
    void linkLost(const std::string &why);
    void abortSocket();
    void resetLink();
    void scheduleRetry(int ms);
    void setStatus(int status);
    void reportTraffic();

    quint64 writePacket(uint32_t cmdId, uint32_t seq, const LinkBuffer &body, const LinkBuffer &extension);
    void processInbound();
    void dispatch(uint32_t cmdId, uint32_t seq, const LinkBuffer &body, const LinkBuffer &extension);
    // Takes its entry by value, so it stays valid even if the caller removes the original from its
    // deque.
    void send(Pending pending);
    void flushWaiting();
    void endTask(const KitTask &task, int errorType, int errorCode);
    void failTasks(std::deque<Pending> &list, int errorType);
    void armTaskTimer();
    int noopPeriod() const;

    static Endpoint parseEndpoint(const std::string &text, uint16_t defaultPort);

    std::atomic<int> *m_statusOut;
    Config m_config;
    bool m_foreground = true;
    bool m_wanted = false;
    bool m_dropping = false;
    Phase m_phase = Phase::Down;
    int m_status = LongLinkKit::StatusIdle;

    QTcpSocket *m_socket = nullptr;
    QTimer *m_connectTimer = nullptr;
    QTimer *m_retryTimer = nullptr;
    QTimer *m_noopTimer = nullptr;
    QTimer *m_silenceTimer = nullptr;
    QTimer *m_taskTimer = nullptr;
    QElapsedTimer m_clock;

    std::vector<Endpoint> m_candidates;
    size_t m_nextCandidate = 0;
    int m_pauseMs = 0;
    Endpoint m_current;

    std::unique_ptr<longlink_tracker> m_tracker;
    QByteArray m_inbound;
    quint64 m_queuedBytes = 0;
    quint64 m_writtenBytes = 0;
    qint64 m_trafficSent = 0;
    qint64 m_trafficReceived = 0;
    uint32_t m_identifySeq = 0;
    LinkBuffer m_identifyHash;

    std::deque<Pending> m_waiting;  // not written yet
    std::deque<Pending> m_inflight; // written to the socket, not yet on the wire
    std::deque<Pending> m_awaiting; // on the wire, waiting for an answer
};

} // namespace stn
} // namespace mars
