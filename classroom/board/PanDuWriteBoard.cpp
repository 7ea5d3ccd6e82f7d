/*
 * Connects a USB writing pad through its vendor library and turns its button presses into single
 * and double clicks. Library callbacks emit signals of the ClickClass singleton, which Qt queues
 * to this object's thread. A lost connection starts the reconnect timer, whose ticks run
 * connectWriteBoard on a second thread until the shared status is 0. Both threads use the library,
 * so calls into it hold m_libraryMutex, and the status is atomic.
 */
#include "PanDuWriteBoard.h"

#include "ClickClass.h"
#include "PanDuConnectThead.h"
#include "platform/os/ProgramPath.h"

#include <QDebug>
#include <QLibrary>
#include <QMutexLocker>
#include <QTimer>

#include <atomic>
#include <chrono>

namespace {

// Two presses closer than this are a double click.
constexpr qint64 kDoubleClickMs = 500;
constexpr int kThreadWaitMs = 15000;

// The vendor library's entry points, as it exports them (C, undecorated).
using PadResultFn = int (*)();
using PadDataCallBack = void (*)(int, int, int, int, int);
using PadButtonCallBack = void (*)(int);
using PadBreakCallBack = void (*)();
using SetDataCallBackFn = void (*)(PadDataCallBack);
using SetButtonCallBackFn = void (*)(PadButtonCallBack);
using SetBreakCallBackFn = void (*)(PadBreakCallBack);

// Called on the library's thread: only hand over to Qt.
void onPadData(int, int, int, int, int)
{
    // The classroom uses the pad as a page turner only.
}

void onPadButton(int)
{
    emit ClickClass::getInstance()->clickSignal();
}

void onPadBreak()
{
    emit ClickClass::getInstance()->breakConnect();
}

std::atomic<int> connectionStatusValue{0};
// Counts failed scans; the 1st, 21st and 41st are logged, about 100 seconds apart at the 5 second
// interval.
std::atomic<int> missingPadScans{0};

QMutex libraryPathMutex;
QString libraryPathOverride;

// A monotonic clock, so that setting the system time cannot change the measured gap between two
// presses.
qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

PanDuWriteBoard::PanDuWriteBoard(QObject *parent)
    : QObject(parent)
    , m_clock(&steadyMs)
{
    const QString path = libraryPath();
    qDebug() << "PanDuWriteBoard::PanDuWriteBoard: " << path;
    m_library = new QLibrary(path, this);

    m_lastPress = m_clock();
    m_clickTimer = new QTimer(this);
    m_clickTimer->setInterval(500);
    m_clickTimer->setSingleShot(true);
    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setInterval(5000);

    connect(m_clickTimer, &QTimer::timeout, this, &PanDuWriteBoard::onWriteBoardClick);
    connect(ClickClass::getInstance(), &ClickClass::clickSignal, this, &PanDuWriteBoard::dealClickEvent);
    connect(ClickClass::getInstance(), &ClickClass::breakConnect, this, &PanDuWriteBoard::onBreakConnect);
    connect(m_reconnectTimer, &QTimer::timeout, this, &PanDuWriteBoard::reconnectSlots);

    // Library, timers and thread must exist before the first attempt. Its status signal goes out
    // inside the constructor, before an outside listener can connect, so the first result is to be
    // read from connectionStatus.
    m_connectThread = new PanDuConnectThead(this);
    // The first attempt's result decides whether the timer's ticks retry:
    // a pad missing at start must be retried like one that was unplugged.
    setConnectionStatus(connectWriteBoard());
}

PanDuWriteBoard::~PanDuWriteBoard()
{
    disconectWriteBoard();
    // The thread works with this object and its children, which are deleted after this body, so it
    // has to end first. The two waits together can take 30 seconds.
    if (!m_connectThread->wait(kThreadWaitMs)) {
        qWarning() << "PanDuWriteBoard::~PanDuWriteBoard reconnection thread still running after"
                   << kThreadWaitMs << "ms, ending it";
        m_connectThread->terminate();
        if (!m_connectThread->wait(kThreadWaitMs))
            return; // leaked rather than destroyed while running
    }
    delete m_connectThread;
}

int PanDuWriteBoard::connectionStatus()
{
    return connectionStatusValue.load();
}

void PanDuWriteBoard::setConnectionStatus(int status)
{
    connectionStatusValue.store(status);
}

// Takes effect for boards constructed later, since the constructor reads the path once; an empty
// path restores the default.
void PanDuWriteBoard::setLibraryPath(const QString &path)
{
    QMutexLocker lock(&libraryPathMutex);
    libraryPathOverride = path;
}

QString PanDuWriteBoard::libraryPath()
{
    QMutexLocker lock(&libraryPathMutex);
    return libraryPathOverride.isEmpty() ? ProgramPath::beside(QStringLiteral("libDigitNoteUSBController.so"))
                                         : libraryPathOverride;
}

// Changes the delay of the single click, not the 500 ms limit for a double click. With 200 ms, a
// press at 0 is reported as single at 200, and a second press at 300 then gives no double click.
void PanDuWriteBoard::setClickInterval(int ms)
{
    m_clickTimer->setInterval(ms);
}

void PanDuWriteBoard::setReconnectInterval(int ms)
{
    m_reconnectTimer->setInterval(ms);
}

int PanDuWriteBoard::reconnectInterval() const
{
    return m_reconnectTimer->interval();
}

bool PanDuWriteBoard::isReconnecting() const
{
    return m_reconnectTimer->isActive();
}

bool PanDuWriteBoard::isClickPending() const
{
    return m_clickTimer->isActive();
}

// The last press is taken anew because readings of two clocks cannot be compared; an empty
// function brings back the steady clock.
void PanDuWriteBoard::setClock(std::function<qint64()> clock)
{
    m_clock = clock ? std::move(clock) : std::function<qint64()>(&steadyMs);
    m_lastPress = m_clock();
}

bool PanDuWriteBoard::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

// Starting an active timer would restart its countdown, so a running one is left alone.
void PanDuWriteBoard::startReconnectTimer()
{
    if (!m_reconnectTimer->isActive())
        m_reconnectTimer->start();
}

bool PanDuWriteBoard::doCheckPanDu_USB_Device()
{
    if (m_devInfos.hasUsbVendor(kVendorId)) {
        qDebug() << "PanDuWriteBoard::doCheckPanDu_USB_Device true";
        return true;
    }
    // A pad left unplugged is scanned every few seconds: log only now and then.
    if (missingPadScans.fetch_add(1) % 20 == 0)
        qDebug() << "PanDuWriteBoard::doCheckPanDu_USB_Device false";
    return false;
}

// A missing pad and a library that does not load send no status signal; once the library is
// loaded, 0 or -1 is emitted. The value returned is connectMouse's own when it was called, 0
// meaning connected.
int PanDuWriteBoard::connectWriteBoard()
{
    // The timers belong to the GUI thread; an attempt on the reconnection
    // thread leaves them to the next tick.
    const bool own = onOwnThread();
    int result = 0;
    bool haveStatus = false;
    bool missingEntry = false;
    int status = 0;
    {
        QMutexLocker lock(&m_libraryMutex);
        if (!doCheckPanDu_USB_Device()) {
            result = kBrokenStatus;
        } else if (!m_library->load()) {
            qDebug() << "PanDuWriteBoard::connectWriteBoard panDuLib->load() failed." << m_library->errorString();
            return kBrokenStatus;
        } else {
            // The callbacks are registered before connecting, so that the first events already
            // find a receiver. Each is optional; only a missing connectMouse fails the attempt.
            if (auto set = reinterpret_cast<SetDataCallBackFn>(m_library->resolve("SetCallBackForMouseData")))
                set(&onPadData);
            if (auto set = reinterpret_cast<SetButtonCallBackFn>(m_library->resolve("SetCallBackForMouseButton")))
                set(&onPadButton);
            if (auto set = reinterpret_cast<SetBreakCallBackFn>(m_library->resolve("SetCallBackForBreakConnected")))
                set(&onPadBreak);
            auto connectMouse = reinterpret_cast<PadResultFn>(m_library->resolve("connectMouse"));
            haveStatus = true;
            if (!connectMouse) {
                status = -1;
                missingEntry = true;
                result = kBrokenStatus;
            } else {
                result = connectMouse();
                status = result == 0 ? 0 : -1;
            }
        }
    }
    // Signals go out unlocked: a handler may call back into the pad.
    if (haveStatus)
        emit connectWriteBoardStatus(status);
    if (missingEntry)
        return result; // no timer from this path
    if (result == 0) {
        if (own && m_reconnectTimer->isActive()) {
            m_reconnectTimer->stop();
            qDebug() << "PanDuConnectThead::connectWriteBoard reconnectTimer->stop" << result;
        }
    } else if (own) {
        startReconnectTimer();
    }
    return result;
}

// Reports 1 when disconnectMouse returns 0, and 2 when it returns something else or cannot be
// resolved. Every path returns -1, so the outcome is told only by the signal.
int PanDuWriteBoard::disconectWriteBoard()
{
    int status = 0;
    {
        QMutexLocker lock(&m_libraryMutex);
        if (!m_library->load()) {
            qDebug() << "PanDuWriteBoard::disconectWriteBoard panDuLib->load() failed.";
            return -1;
        }
        auto disconnectMouse = reinterpret_cast<PadResultFn>(m_library->resolve("disconnectMouse"));
        status = disconnectMouse && disconnectMouse() == 0 ? 1 : 2;
    }
    emit connectWriteBoardStatus(status);
    return -1;
}

// Take presses at 1000, 1300 and 1500 after a long pause. The first arms and starts the timer; the
// second, 300 ms later, stops it, so no single click follows, and emits the double click; the
// third comes 200 ms after the second, finds m_armed false and emits nothing.
void PanDuWriteBoard::dealClickEvent()
{
    const qint64 now = m_clock();
    if (now - m_lastPress >= kDoubleClickMs) {
        m_armed = false;
        m_clickTimer->start();
        m_armed = true;
    } else {
        m_clickTimer->stop();
        if (m_armed) {
            m_doubleClicked = true;
            emit writeBoardDoubleClick();
            m_armed = false;
        }
    }
    m_lastPress = now;
}

void PanDuWriteBoard::onWriteBoardClick()
{
    m_armed = false;
    m_doubleClicked = false;
    emit writeBoardClick();
}

void PanDuWriteBoard::onBreakConnect()
{
    m_reconnectTimer->start();
    // The status has to leave 0 before the next tick, or reconnectSlots would stop the timer
    // again.
    setConnectionStatus(kBrokenStatus);
    emit connectWriteBoardStatus(3);
}

// An attempt that succeeds on the other thread leaves the timer running; the following tick sees
// status 0 and stops it here.
void PanDuWriteBoard::reconnectSlots()
{
    if (connectionStatus() == 0) {
        m_reconnectTimer->stop();
        return;
    }
    // A start while the previous attempt still runs does nothing.
    m_connectThread->start();
}
