/*
 * Keeps one TCP link to the first address that answers and carries tasks over it, driven by socket
 * signals and timers. The phase goes from Down through Connecting and Identifying to Up, and a
 * failure in any of them returns it to Down and schedules a retry. A task moves from m_waiting to
 * m_inflight when its packet is queued, and to m_awaiting once its bytes are written, unless it is
 * send-only. Packets are built and recognised by the hooks, and results go to the callback.
 * start() must come first, since it creates the socket and timers the other methods use.
 */
#include "LongLinkEngine.h"

#include "KitAppCallback.h"
#include "KitLog.h"
#include "KitPackerHooks.h"
#include "KitStnCallback.h"
#include "LongLinkTracker.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace mars {
namespace stn {

namespace {
// KitTask::nextTaskId() never returns this value, so a noop's sequence number cannot be mistaken
// for a task's.
constexpr uint32_t kNoopTaskId = 0xFFFFFFFFu;
constexpr int kDefaultNoopMs = 5000;
constexpr uint64_t kChannelId = 0;
}

LongLinkEngine::LongLinkEngine(std::atomic<int> *status) : m_statusOut(status) {}

LongLinkEngine::~LongLinkEngine() = default;

void LongLinkEngine::start(const Config &config)
{
    m_config = config;
    m_clock.start();
    m_pauseMs = m_config.timings.firstPauseMs;

    m_socket = new QTcpSocket(this);
    // Environment proxies must not reroute the classroom link.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::connected, this, &LongLinkEngine::onConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &LongLinkEngine::onSocketDown);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &LongLinkEngine::onSocketDown);
    connect(m_socket, &QTcpSocket::readyRead, this, &LongLinkEngine::onReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &LongLinkEngine::onBytesWritten);

    // The parameter is generic because the connect timer takes a lambda while the others take
    // member functions.
    auto singleShot = [this](auto slot) {
        auto *t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    m_connectTimer = singleShot([this] { attemptFailed("connect timed out"); });
    m_retryTimer = singleShot(&LongLinkEngine::tryNext);
    m_silenceTimer = singleShot(&LongLinkEngine::onSilence);
    m_taskTimer = singleShot(&LongLinkEngine::onTaskTimer);
    m_noopTimer = new QTimer(this);
    // Qt's default coarse timers may be off by about 5 percent; the keep-alive asks for
    // millisecond accuracy instead.
    m_noopTimer->setTimerType(Qt::PreciseTimer);
    connect(m_noopTimer, &QTimer::timeout, this, &LongLinkEngine::onNoop);

    if (m_config.appCallback) {
        const app::DeviceInfo device = m_config.appCallback->getDeviceInfo();
        KitLog::info("LongLinkKit::onCreate", "client version " + std::to_string(m_config.appCallback->GetClientVersion())
                                                  + ", device " + device.deviceName);
    }
}

// Ends the link and all queued tasks as canceled. Clearing m_wanted first keeps scheduleRetry()
// and tryNext() from opening a new connection. The timers may still be null if start() never ran,
// hence the check. The idle status is stored directly rather than through setStatus(), so the
// status callbacks are not called for it.
void LongLinkEngine::shutdown()
{
    m_wanted = false;
    for (QTimer *t : {m_connectTimer, m_retryTimer, m_noopTimer, m_silenceTimer, m_taskTimer})
        if (t)
            t->stop();
    if (m_phase == Phase::Up)
        reportTraffic();
    abortSocket();
    m_phase = Phase::Down;
    resetLink();
    failTasks(m_inflight, KitTask::ErrorCanceled);
    failTasks(m_awaiting, KitTask::ErrorCanceled);
    failTasks(m_waiting, KitTask::ErrorCanceled);
    m_status = LongLinkKit::StatusIdle;
    m_statusOut->store(m_status);
}

// Leaves a current link alone. The new values are used when buildCandidates() next runs, which is
// at the start of a round through the address list.
void LongLinkEngine::setAddress(const std::string &host, const std::vector<uint16_t> &ports, const std::string &debugIp)
{
    m_config.host = host;
    m_config.ports = ports;
    m_config.debugIp = debugIp;
}

void LongLinkEngine::setTimings(const LongLinkKit::Timings &timings)
{
    m_config.timings = timings;
    // Restarting the timer applies a changed noop interval at once; the other timings are read
    // whenever their timers are next started.
    if (m_phase == Phase::Up)
        m_noopTimer->start(noopPeriod());
}

void LongLinkEngine::setForeground(bool foreground)
{
    // The link keeps the same pace in the background; only remembered.
    m_foreground = foreground;
}

void LongLinkEngine::makeSureConnected()
{
    m_wanted = true;
    // A pending retry is left to run, so frequent calls, such as one per queued task, cannot cut
    // short the growing pause between attempts.
    if (m_phase != Phase::Down || m_retryTimer->isActive())
        return;
    m_nextCandidate = 0;
    tryNext();
}

LongLinkEngine::Endpoint LongLinkEngine::parseEndpoint(const std::string &text, uint16_t defaultPort)
{
    Endpoint e{text, defaultPort};
    // "host:port" and "[v6]:port" carry their own port; a bare v6 literal has several colons.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return e;
    std::string host = text.substr(0, colon);
    const std::string portText = text.substr(colon + 1);
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (!bracketed && host.find(':') != std::string::npos)
        return e;
    // At most five digits are let through, so stoul() cannot throw, neither for odd characters nor
    // for overflow.
    if (portText.empty() || portText.size() > 5
        || !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return e;
    const unsigned long port = std::stoul(portText);
    if (port == 0 || port > 65535)
        return e;
    if (bracketed)
        host = host.substr(1, host.size() - 2);
    return Endpoint{host, static_cast<uint16_t>(port)};
}

// The order is the order of attempts: debug address, configured host, then the backups from the
// callback. Only the first configured port is used, as the default for entries without their own.
// With no ports configured that default is 0, which tryNext() refuses.
void LongLinkEngine::buildCandidates()
{
    m_candidates.clear();
    const uint16_t port = m_config.ports.empty() ? 0 : m_config.ports.front();
    if (!m_config.debugIp.empty())
        m_candidates.push_back(parseEndpoint(m_config.debugIp, port));
    if (!m_config.host.empty())
        m_candidates.push_back(parseEndpoint(m_config.host, port));
    if (m_config.callback) {
        for (const std::string &backup : m_config.callback->onNewDns(m_config.host))
            if (!backup.empty())
                m_candidates.push_back(parseEndpoint(backup, port));
    }
}

void LongLinkEngine::tryNext()
{
    if (!m_wanted || m_phase != Phase::Down)
        return;
    // The list is rebuilt at the start of each round, so the callback is asked for backups again.
    // With three candidates, the failures at 0, 1 and 2 bring the index to 3, which rebuilds the
    // list and starts again at 0.
    if (m_nextCandidate == 0 || m_nextCandidate >= m_candidates.size()) {
        buildCandidates();
        m_nextCandidate = 0;
    }
    setStatus(LongLinkKit::StatusConnecting);
    if (m_candidates.empty()) {
        attemptFailed("no address to connect to");
        return;
    }
    m_current = m_candidates[m_nextCandidate];
    if (m_current.port == 0) {
        attemptFailed("no port for " + m_current.host);
        return;
    }
    if (m_config.appCallback) {
        app::ProxyInfo proxy;
        if (m_config.appCallback->GetProxyInfo(m_current.host, proxy))
            KitLog::warning("LongLinkKit::connect", "proxies are not supported, connecting directly");
    }
    if (m_config.hooks && m_config.hooks->complexConnectNeedsVerify())
        KitLog::warning("LongLinkKit::connect", "connect verification is not supported");
    KitLog::debug("LongLinkKit::connect", m_current.host + ":" + std::to_string(m_current.port));
    // The phase must change before connecting starts, because onConnected() accepts only
    // Connecting and onSocketDown() ignores everything while Down.
    m_phase = Phase::Connecting;
    m_connectTimer->start(m_config.timings.connectTimeoutMs);
    m_socket->connectToHost(QString::fromStdString(m_current.host), m_current.port);
}

void LongLinkEngine::onConnected()
{
    if (m_phase != Phase::Connecting)
        return;
    m_connectTimer->stop();
    // This also deletes the old tracker, so it has to come before the new one is created.
    resetLink();
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_tracker.reset(m_config.hooks->newLongLinkTracker());
    m_config.callback->reportLongLinkAddress(m_current.host, m_current.port);
    m_phase = Phase::Identifying;
    // Started before identification, so a server that accepts the connection but never answers the
    // identify packet is dropped as well.
    m_silenceTimer->start(m_config.timings.silenceLimitMs);

    LinkBuffer identify;
    LinkBuffer hash;
    int32_t cmdId = 0;
    const int mode = m_config.callback->getLonglinkIdentifyCheckBuffer(identify, hash, cmdId);
    if (mode == LongLinkKit::IdentifyCheckNow && identify.length() > 0) {
        // Taken from the task counter, so the identify packet does not share its sequence number
        // with a queued task.
        m_identifySeq = KitTask::nextTaskId();
        m_identifyHash = hash;
        writePacket(static_cast<uint32_t>(cmdId), m_identifySeq, identify, LinkBuffer());
        return;
    }
    established();
}

// Reached straight from onConnected() when nothing has to be identified, otherwise from dispatch()
// once the answer is accepted. Resetting the pause and the index makes the next reconnect start
// again at the first address. The status goes out before the waiting tasks, so the callback hears
// of the connection before it is asked for their bytes.
void LongLinkEngine::established()
{
    m_phase = Phase::Up;
    m_pauseMs = m_config.timings.firstPauseMs;
    m_nextCandidate = 0;
    setStatus(LongLinkKit::StatusConnected);
    m_noopTimer->start(noopPeriod());
    flushWaiting();
}

// A positive configured interval wins, then the hook's non-zero value, then the default. The
// hook's value is unsigned and is capped so that it cannot turn negative as an int.
int LongLinkEngine::noopPeriod() const
{
    if (m_config.timings.noopIntervalMs > 0)
        return m_config.timings.noopIntervalMs;
    const uint32_t hook = m_config.hooks ? m_config.hooks->noopInterval() : 0;
    return hook > 0 ? static_cast<int>(std::min<uint32_t>(hook, std::numeric_limits<int>::max())) : kDefaultNoopMs;
}

void LongLinkEngine::onSocketDown()
{
    // One drop can raise both errorOccurred and disconnected. The first moves the phase to Down,
    // so the second is ignored here.
    if (m_dropping || m_phase == Phase::Down)
        return;
    const std::string why = m_socket->errorString().toStdString();
    if (m_phase == Phase::Up)
        linkLost(why);
    else
        attemptFailed(why);
}

void LongLinkEngine::abortSocket()
{
    if (!m_socket)
        return;
    // abort() can emit disconnected before it returns; the flag keeps onSocketDown() from treating
    // our own abort as a lost link.
    m_dropping = true;
    m_socket->abort();
    m_dropping = false;
}

void LongLinkEngine::resetLink()
{
    m_tracker.reset();
    m_inbound.clear();
    // Both byte counts start at zero for each connection. The endOffset values in m_inflight are
    // measured against them, so entries from an earlier link must not remain in that list.
    m_queuedBytes = 0;
    m_writtenBytes = 0;
    m_identifySeq = 0;
    m_identifyHash.clear();
}

// Handles every failure before the link is up. Tasks in m_waiting are kept and may still go out on
// a later attempt until their deadline passes.
void LongLinkEngine::attemptFailed(const std::string &why)
{
    m_connectTimer->stop();
    m_silenceTimer->stop();
    abortSocket();
    m_phase = Phase::Down;
    resetLink();
    failTasks(m_inflight, KitTask::ErrorNetwork);
    KitLog::info("LongLinkKit::connect", "failed " + m_current.host + ":" + std::to_string(m_current.port) + ": " + why);
    m_config.callback->reportLongLinkError(KitTask::ErrorNetwork, -1, m_current.host, m_current.port);
    setStatus(LongLinkKit::StatusConnectFailed);
    ++m_nextCandidate;
    const int pause = m_pauseMs;
    // The pause doubles up to the limit: a first pause of 1000 and a maximum of 8000 give waits of
    // 1000, 2000, 4000, 8000 and 8000 ms. The max() lets a pause of 0 grow too.
    m_pauseMs = std::min(std::max(1, m_pauseMs) * 2, m_config.timings.maxPauseMs);
    scheduleRetry(pause);
}

// Handles the loss of a link that was up. Tasks already sent fail, including those awaiting an
// answer, while those in m_waiting stay for the next link. Unlike attemptFailed(), it goes back to
// the first address and the shortest pause.
void LongLinkEngine::linkLost(const std::string &why)
{
    m_noopTimer->stop();
    m_silenceTimer->stop();
    reportTraffic();
    abortSocket();
    m_phase = Phase::Down;
    resetLink();
    failTasks(m_inflight, KitTask::ErrorNetwork);
    failTasks(m_awaiting, KitTask::ErrorNetwork);
    KitLog::info("LongLinkKit::linkLost", m_current.host + ":" + std::to_string(m_current.port) + ": " + why);
    m_config.callback->reportLongLinkError(KitTask::ErrorNetwork, -1, m_current.host, m_current.port);
    setStatus(LongLinkKit::StatusDisconnected);
    m_nextCandidate = 0;
    m_pauseMs = m_config.timings.firstPauseMs;
    scheduleRetry(m_pauseMs);
}

void LongLinkEngine::scheduleRetry(int ms)
{
    // A callback run during the teardown may already have started a new attempt; the phase is then
    // no longer Down and no retry is needed.
    if (m_wanted && m_phase == Phase::Down)
        m_retryTimer->start(std::max(0, ms));
}

void LongLinkEngine::setStatus(int status)
{
    // Only changes are reported, and the atomic copy is updated before the callbacks so that they
    // and other readers see the new value.
    if (status == m_status)
        return;
    m_status = status;
    m_statusOut->store(status);
    m_config.callback->reportConnectStatus(status, status);
    m_config.callback->onLongLinkStatus(status);
}

void LongLinkEngine::reportTraffic()
{
    // The counters hold what has gathered since the last report, and a report is made only when an
    // established link ends. Bytes from a failed identification stay in them until then.
    if (m_trafficSent == 0 && m_trafficReceived == 0)
        return;
    m_config.callback->TrafficData(m_trafficSent, m_trafficReceived);
    m_trafficSent = 0;
    m_trafficReceived = 0;
}

// Returns the link's running total of queued bytes, which is the offset where this packet ends. If
// 40 bytes were queued before and the packet has 100, the result is 140, and the packet is out
// once m_writtenBytes reaches 140.
quint64 LongLinkEngine::writePacket(uint32_t cmdId, uint32_t seq, const LinkBuffer &body, const LinkBuffer &extension)
{
    LinkBuffer out;
    m_config.hooks->pack(cmdId, seq, body, extension, out, m_tracker.get());
    if (out.length() > 0) {
        m_socket->write(out.ptr(), static_cast<qint64>(out.length()));
        m_queuedBytes += out.length();
        m_trafficSent += static_cast<qint64>(out.length());
    }
    return m_queuedBytes;
}

void LongLinkEngine::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty() || m_phase == Phase::Down || m_phase == Phase::Connecting)
        return;
    m_trafficReceived += bytes.size();
    // Any inbound bytes restart the limit, whole packet or not. On an idle link only the noop
    // answers do so, so the limit has to be longer than the noop period plus a round trip.
    m_silenceTimer->start(m_config.timings.silenceLimitMs);
    m_inbound.append(bytes);
    processInbound();
}

// Unpacks as many whole packets as the stream holds and removes them together at the end. Given
// 250 bytes with two packets of 100, offset ends at 200 and the last 50 bytes wait for the next
// read.
void LongLinkEngine::processInbound()
{
    size_t offset = 0;
    while (m_phase == Phase::Up || m_phase == Phase::Identifying) {
        const size_t available = static_cast<size_t>(m_inbound.size()) - offset;
        if (available == 0)
            break;
        // The view points into m_inbound, so the stream must not be changed while the packet is
        // being unpacked.
        const LinkBuffer in = LinkBuffer::view(m_inbound.constData() + offset, available);
        uint32_t cmdId = 0;
        uint32_t seq = 0;
        size_t packageLength = 0;
        LinkBuffer body;
        LinkBuffer extension;
        const int rc = m_config.hooks->longlink_unpack(in, cmdId, seq, packageLength, body, extension, m_tracker.get());
        if (rc == -2)
            break;
        // A length of 0 would repeat this loop forever, and one beyond the available bytes would
        // move offset past the end, so both count as format errors.
        if (rc != 0 || packageLength == 0 || packageLength > available) {
            const std::string why = "unpack format error " + std::to_string(rc);
            KitLog::warning("LongLinkKit::unpack", why);
            if (m_phase == Phase::Up)
                linkLost(why);
            else
                attemptFailed(why);
            return;
        }
        offset += packageLength;
        dispatch(cmdId, seq, body, extension);
    }
    // A callback may have dropped the link, which clears the stream.
    if (m_phase == Phase::Up || m_phase == Phase::Identifying)
        m_inbound.remove(0, static_cast<int>(std::min<size_t>(offset, m_inbound.size())));
}

// The tests run in a fixed order and the first match takes the packet: identify answer, noop
// answer, push, then the task whose id equals seq. The identify test applies only in that phase,
// and a packet that fails it goes on to the others.
void LongLinkEngine::dispatch(uint32_t cmdId, uint32_t seq, const LinkBuffer &body, const LinkBuffer &extension)
{
    PackerHooks *hooks = m_config.hooks;
    if (m_phase == Phase::Identifying && hooks->isIdentifyResponse(m_identifySeq, cmdId, seq, body, extension)) {
        if (m_config.callback->onLonglinkIdentifyResponse(body, m_identifyHash))
            established();
        else
            attemptFailed("identify refused");
        return;
    }
    if (hooks->isNoopResponse(kNoopTaskId, cmdId, seq, body, extension)) {
        hooks->noopResponseBody(body, extension);
        return;
    }
    if (hooks->isPush(cmdId, seq, body, extension)) {
        m_config.callback->OnPush(kChannelId, cmdId, seq, body, extension);
        return;
    }
    for (auto it = m_awaiting.begin(); it != m_awaiting.end(); ++it) {
        if (it->task.taskId != seq)
            continue;
        // The task is copied and removed before the callback runs, so a link drop inside buf2Resp
        // cannot end it a second time.
        const KitTask task = it->task;
        m_awaiting.erase(it);
        int errorCode = 0;
        const int rc = m_config.callback->buf2Resp(task.taskId, task.userContext, body, extension, errorCode,
                                                   KitTask::LongLink);
        endTask(task, rc == 0 ? KitTask::ErrorOk : KitTask::ErrorLocal, rc == 0 ? 0 : errorCode);
        armTaskTimer();
        return;
    }
    KitLog::debug("LongLinkKit::dispatch", "no taker for cmd " + std::to_string(cmdId) + " seq " + std::to_string(seq));
}

// Counts the bytes the socket has written and releases each task whose packet ends within them. If
// packets end at 100 and 250 and 180 bytes are written, only the first is released. A released
// task either ends here or starts waiting for its answer, keeping its original deadline.
void LongLinkEngine::onBytesWritten(qint64 bytes)
{
    m_writtenBytes += static_cast<quint64>(bytes);
    while (!m_inflight.empty() && m_inflight.front().endOffset <= m_writtenBytes) {
        Pending done = m_inflight.front();
        m_inflight.pop_front();
        if (done.task.sendOnly)
            endTask(done.task, KitTask::ErrorOk, 0);
        else
            m_awaiting.push_back(done);
    }
    armTaskTimer();
}

void LongLinkEngine::onNoop()
{
    if (m_phase != Phase::Up)
        return;
    LinkBuffer body;
    LinkBuffer extension;
    m_config.hooks->noopRequestBody(body, extension);
    writePacket(m_config.hooks->noopCmdId(), kNoopTaskId, body, extension);
    flushWaiting(); // tasks held back by a missing authentication get another chance
}

void LongLinkEngine::onSilence()
{
    const std::string why = "no inbound bytes for " + std::to_string(m_config.timings.silenceLimitMs) + " ms";
    if (m_phase == Phase::Up)
        linkLost(why);
    else if (m_phase == Phase::Identifying)
        attemptFailed(why);
}

// Sends at once when possible, otherwise queues the task and asks for a connection. The deadline
// is set here once and covers both the wait for a link and the wait for an answer.
void LongLinkEngine::addTask(const KitTask &task)
{
    // The channels are bits: BothLinks (3) contains LongLink (2) and passes, while ShortLink (1)
    // does not.
    if (!(task.channelSelect & KitTask::LongLink)) {
        KitLog::warning("LongLinkKit::startTask", "only the long link is available");
        endTask(task, KitTask::ErrorLocal, -1);
        return;
    }
    Pending pending{task, m_clock.elapsed() + m_config.timings.taskWaitMs, 0};
    // A new task must not overtake older ones, so it is sent directly only when nothing is
    // waiting.
    if (m_phase == Phase::Up && m_waiting.empty() && m_config.callback->isAuthed()) {
        send(pending);
        return;
    }
    m_waiting.push_back(pending);
    armTaskTimer();
    makeSureConnected();
}

// Callers must have checked that the link is up. The task's bytes are requested only now, so a
// queued task is packed with the data current at sending. If the callback refuses, the task ends
// without anything being written.
void LongLinkEngine::send(Pending pending)
{
    LinkBuffer out;
    LinkBuffer extension;
    int errorCode = 0;
    if (!m_config.callback->req2Buf(pending.task.taskId, pending.task.userContext, out, extension, errorCode,
                                    KitTask::LongLink)) {
        endTask(pending.task, KitTask::ErrorLocal, errorCode);
        return;
    }
    pending.endOffset = writePacket(pending.task.cmdId, pending.task.taskId, out, extension);
    m_inflight.push_back(pending);
}

void LongLinkEngine::flushWaiting()
{
    if (m_waiting.empty() || !m_config.callback->isAuthed())
        return;
    // The phase is checked again for each task because a callback made by send() may drop the
    // link; the remaining tasks then stay queued.
    while (!m_waiting.empty() && m_phase == Phase::Up) {
        Pending next = m_waiting.front();
        m_waiting.pop_front();
        send(next);
    }
    armTaskTimer();
}

void LongLinkEngine::endTask(const KitTask &task, int errorType, int errorCode)
{
    m_config.callback->onTaskEnd(task.taskId, task.userContext, errorType, errorCode);
}

void LongLinkEngine::failTasks(std::deque<Pending> &list, int errorType)
{
    std::deque<Pending> ended;
    // The list is emptied before the callbacks run, so a task added from onTaskEnd neither
    // disturbs the loop nor fails with the old ones.
    ended.swap(list);
    for (const Pending &p : ended)
        endTask(p.task, errorType, -1);
}

// One timer serves both lists and is set to the earliest deadline. With deadlines at 27000 and
// 30000 and the clock at 26000 it fires in 1000 ms; a deadline already past gives 0. Tasks in
// m_inflight are not looked at until their bytes are written.
void LongLinkEngine::armTaskTimer()
{
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (const auto *list : {&m_waiting, &m_awaiting})
        for (const Pending &p : *list)
            nearest = std::min(nearest, p.deadline);
    if (nearest == std::numeric_limits<qint64>::max()) {
        m_taskTimer->stop();
        return;
    }
    m_taskTimer->start(static_cast<int>(std::max<qint64>(0, nearest - m_clock.elapsed())));
}

void LongLinkEngine::onTaskTimer()
{
    const qint64 now = m_clock.elapsed();
    for (auto *list : {&m_waiting, &m_awaiting}) {
        std::deque<Pending> keep;
        std::deque<Pending> expired;
        for (const Pending &p : *list)
            (p.deadline <= now ? expired : keep).push_back(p);
        // The remaining tasks are put back before any callback runs, so tasks added from onTaskEnd
        // are kept.
        list->swap(keep);
        for (const Pending &p : expired)
            endTask(p.task, KitTask::ErrorTimeout, -1);
    }
    armTaskTimer();
}

} // namespace stn
} // namespace mars
