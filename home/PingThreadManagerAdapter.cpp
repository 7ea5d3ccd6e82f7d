/*
 * Measures the home's line for the screens. One timer pings the internet host and grades the
 * delay, another reports the kind of network interface. On request a scan pings the addresses of
 * the local network in batches, counts the ones that answer and finally pings the router. The ping
 * threads report through queued signals, so the counters and flags here change on this object's
 * thread and need no lock.
 */
#include "PingThreadManagerAdapter.h"

#include "platform/os/LumoSettings.h"
#include "platform/os/NetworkKind.h"
#include "platform/os/RouteTable.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTimer>

namespace {
PingThreadManagerAdapter::Options &defaultOptions()
{
    static PingThreadManagerAdapter::Options options;
    return options;
}

QStringList systemAddresses()
{
    QStringList out;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        // IPv4 only, because the code that uses these addresses splits them at the dots.
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out.append(a.toString());
    }
    return out;
}

PingThreadManagerAdapter::Interface systemInterface()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        // Takes the first running interface in the system's order that is not the loopback.
        if (i.isValid() && (flags & QNetworkInterface::IsRunning) && !(flags & QNetworkInterface::IsLoopBack))
            return {i.humanReadableName(), i.type() == QNetworkInterface::Wifi};
    }
    return {};
}
}

// Reaches adapters built afterwards; existing ones hold their own copy of the options.
void PingThreadManagerAdapter::setDefaults(const Options &options)
{
    defaultOptions() = options;
}

PingThreadManagerAdapter::Options PingThreadManagerAdapter::defaults()
{
    return defaultOptions();
}

PingThreadManagerAdapter::PingThreadManagerAdapter(QObject *parent)
    : PingThreadManagerAdapter(defaultOptions(), parent)
{
}

PingThreadManagerAdapter::PingThreadManagerAdapter(const Options &options, QObject *parent)
    : QObject(parent)
    , m_pingTimer(new QTimer(this))
    , m_statusTimer(new QTimer(this))
{
    // Must come first: the timers and the gateway lookup use these options, and calling an empty
    // std::function throws.
    complete(options);
    connect(m_pingTimer, &QTimer::timeout, this, &PingThreadManagerAdapter::getPingIpNet);
    connect(m_statusTimer, &QTimer::timeout, this, &PingThreadManagerAdapter::getInternetStatus);
    m_pingTimer->start(m_options.pingIntervalMs);
    m_statusTimer->start(m_options.statusIntervalMs);
    // Starts as the gateway's address. getInternetStatus() later replaces it with an own address
    // of the same network, if it finds one.
    m_lanAddress = lookUpGateway();
}

PingThreadManagerAdapter::~PingThreadManagerAdapter()
{
    m_pingTimer->stop();
    m_statusTimer->stop();
}

// Fills only what the caller left empty, so a test can replace a single source and keep the
// system's for the rest.
void PingThreadManagerAdapter::complete(const Options &options)
{
    m_options = options;
    if (m_options.pingHost.isEmpty())
        m_options.pingHost = LumoSettings::text(QStringLiteral("Home/pingHost"));
    if (!m_options.gateway)
        m_options.gateway = [] { return RouteTable::defaultGateway(); };
    if (!m_options.ownAddresses)
        m_options.ownAddresses = systemAddresses;
    if (!m_options.firstInterface)
        m_options.firstInterface = systemInterface;
}

QString PingThreadManagerAdapter::lookUpGateway() const
{
    return m_options.gateway();
}

// Sorts a delay in ms into 3 (up to 60), 2 (up to 150) or 1 (up to 999): "60" gives 3, "61" gives
// 2 and "151" gives 1. Outside 0 to 999, which includes "-1", it returns false and leaves status
// untouched, though value has been written.
bool PingThreadManagerAdapter::grade(const QString &delay, int *status, int *value)
{
    bool ok = false;
    const int n = delay.toInt(&ok);
    *value = ok ? n : 0;
    if (*value < 0 || *value > 999)
        return false;
    *status = *value <= 60 ? 3 : *value <= 150 ? 2 : 1;
    return true;
}

void PingThreadManagerAdapter::getPingIpNet()
{
    // A new thread for each round, since a finished one deletes itself. Being a child of this
    // object, it is also ended with it.
    auto *thread = new PingThreadManager(m_options.ping, this);
    connect(thread, &PingThreadManager::sigPingInfo, this, &PingThreadManagerAdapter::getCurrentIpNetValue);
    thread->startPing(m_options.pingHost, PingThreadManager::InternetDelay, QStringLiteral("5"));
}

void PingThreadManagerAdapter::getCurrentIpNetValue(const QString &delay)
{
    // A percent sign marks the lost-packets form, such as "5(100%)", which is reported as no
    // connection.
    if (delay.contains(QLatin1Char('%'))) {
        emit sigCurrentNetworkStatus(0, 0);
        return;
    }
    int status = 0;
    int value = 0;
    if (grade(delay, &status, &value))
        emit sigCurrentNetworkStatus(status, value);
    // "-1" has failed the range check in grade(), so this is the one signal sent for it.
    if (delay.contains(QLatin1String("-1")))
        emit sigCurrentNetworkStatus(0, 0);
}

void PingThreadManagerAdapter::getRoutingValue(const QString &delay)
{
    if (delay.contains(QLatin1Char('%'))) {
        emit sigCurrentRoutingValue(0, 0);
        return;
    }
    int status = 0;
    int value = 0;
    if (grade(delay, &status, &value))
        emit sigCurrentRoutingValue(status, value);
}

void PingThreadManagerAdapter::getInternetStatus()
{
    const QStringList lanParts = m_lanAddress.split(QLatin1Char('.'));
    const QString prefix = lanParts.size() > 2 ? lanParts.first() : QString();
    if (prefix.size() >= 3) {
        for (const QString &address : m_options.ownAddresses()) {
            if (address == QLatin1String("0.0.0.0") || address == QLatin1String("127.0.0.1"))
                continue;
            if (address.left(3) == prefix.left(3)) {
                m_lanAddress = address;
                qDebug().noquote() << "===aaa===" << address;
                break;
            }
        }
    }
    Interface first = m_options.firstInterface();
    first.name.remove(QLatin1Char('#')).remove(QLatin1Char('\n'));
    // Besides the type given by the system the name is checked, so "wlan0" or "wlp2s0" counts as
    // wireless even if the type says otherwise.
    const bool wireless = first.wifi || first.name.contains(QLatin1String("wireless"))
            || first.name.startsWith(QLatin1String("wl"));
    emit sigCurrentInternetStatus(wireless ? 3 : 4);
}

void PingThreadManagerAdapter::getCurrentInternetStatus()
{
    getInternetStatus();
}

// Starts the scan with its first batch, 2 to 20. The later ones, 21 to 40 and so on up to 241 to
// 255, are asked for by the ping of the last address in the batch before.
void PingThreadManagerAdapter::getRoutingDeviceNumber()
{
    if (m_lanAddress.split(QLatin1Char('.')).size() < 3)
        return;
    // Starts at 1 for m_lanAddress itself, which scan() skips and so never counts.
    m_deviceCount = 1;
    scan(2, 20);
}

// Also called by its name as text in scan(), as is getDeviceComplete(), so a renaming must change
// those strings too.
void PingThreadManagerAdapter::getRoutingTowDeviceNumber(int startNumber, int endNumber)
{
    scan(startNumber, endNumber);
}

void PingThreadManagerAdapter::scan(int from, int to)
{
    const QStringList parts = m_lanAddress.split(QLatin1Char('.'));
    if (parts.size() < 3)
        return;
    const QString stem = QStringList(parts.mid(0, 3)).join(QLatin1Char('.')) + QLatin1Char('.');
    for (int n = from; n <= to; ++n) {
        const QString address = stem + QString::number(n);
        if (address == m_lanAddress) {
            // Nobody pings the own address, so its place in the chain is
            // taken here: the next batch, or the end of the scan.
            if (n % 20 == 0 && n <= 254)
                QMetaObject::invokeMethod(this, "getRoutingTowDeviceNumber", Qt::QueuedConnection,
                                          Q_ARG(int, n + 1), Q_ARG(int, qMin(n + 20, 255)));
            else if (n == 255)
                QMetaObject::invokeMethod(this, "getDeviceComplete", Qt::QueuedConnection);
            continue;
        }
        auto *thread = new PingThreadManager(m_options.ping, this);
        connect(thread, &PingThreadManager::sigDeviceCount, this, &PingThreadManagerAdapter::getDeviceCount);
        connect(thread, &PingThreadManager::sigPingComplete, this, &PingThreadManagerAdapter::getDeviceComplete);
        connect(thread, &PingThreadManager::sigPingTowRouting, this,
                &PingThreadManagerAdapter::getRoutingTowDeviceNumber);
        connect(thread, &QThread::finished, this, &PingThreadManagerAdapter::scanThreadEnded);
        // Counted up before the start and down once when the thread has finished, so 0 means that
        // no scan ping is left.
        ++m_scanThreads;
        thread->startPing(address, PingThreadManager::DeviceScan, QStringLiteral("3"));
    }
}

void PingThreadManagerAdapter::getDeviceCount()
{
    ++m_deviceCount;
}

void PingThreadManagerAdapter::scanThreadEnded()
{
    // Queued behind the thread's own signals, so its answer is counted.
    if (--m_scanThreads == 0 && m_completePending)
        finishScan();
}

void PingThreadManagerAdapter::getDeviceComplete()
{
    // The last batch may still be answering: count it before the router ping.
    m_completePending = true;
    // Needed when the own address closes the scan after the other pings have ended: no thread is
    // left then whose end would call finishScan(). Otherwise scanThreadEnded() does it.
    if (m_scanThreads == 0)
        finishScan();
}

void PingThreadManagerAdapter::finishScan()
{
    // Cleared first, so that the threads of a later scan do not finish it early.
    m_completePending = false;
    emit sigWifiDeviceCount(m_deviceCount);
    // Looked up afresh, because m_lanAddress may hold the own address by now.
    const QString gateway = lookUpGateway();
    qDebug().noquote() << "===reg::==" << gateway;
    auto *thread = new PingThreadManager(m_options.ping, this);
    connect(thread, &PingThreadManager::sigPingRouting, this, &PingThreadManagerAdapter::getRoutingValue);
    thread->startPing(gateway, PingThreadManager::RouterDelay, QStringLiteral("8"));
}
