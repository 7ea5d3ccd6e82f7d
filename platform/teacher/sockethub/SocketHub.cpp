/*
 * Carries the host's texts to the classroom server through the shared LongLinkManager and hands
 * pushes and link changes back to the host. OnStatus counts failed connects and, after enough of
 * them, moves to the next backup address through connectTo, which also makes the first connection.
 * OnPush and OnStatus copy what they need under m_mutex and call the host after releasing it, so
 * the host may call back into the hub. setCallBack belongs before connectServer, which reports the
 * network at once.
 */
#include "SocketHub.h"

#include "pc-common/longLinkManager/CommTask.h"
#include "platform/longlink/LinkBuffer.h"
#include "platform/longlink/LongLinkKit.h"
#include "pc-common/longLinkManager/LongLinkManager.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkInterface>

namespace {
// OnStatus acts on these three link states; any other value changes nothing and reports nothing.
constexpr int kStatusConnected = 2;
constexpr int kStatusDisconnected = 3;
constexpr int kStatusConnectFailed = 4;
constexpr int kFailuresBeforeSwitch = 3;
}

SocketHub::SocketHub() = default;

// The manager holds this object as an observer by plain pointer, so it has to be taken off before
// the object is gone.
SocketHub::~SocketHub()
{
    disconnectServer();
}

void SocketHub::reserved() {}

void SocketHub::setCallBack(ISocketMessageCallBack *callback)
{
    QMutexLocker lock(&m_mutex);
    m_callback = callback;
}

// Takes the first interface that is up, running and not loopback; empty when there is none. The
// "wl" prefix catches wireless cards whose type is not reported as Wifi: wlan0 gives "wireless
// wlan0", eth0 gives "cable eth0".
QString SocketHub::networkDescription()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags f = i.flags();
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning) || (f & QNetworkInterface::IsLoopBack))
            continue;
        const bool wireless = i.type() == QNetworkInterface::Wifi || i.name().startsWith(QLatin1String("wl"));
        return (wireless ? QStringLiteral("wireless ") : QStringLiteral("cable ")) + i.name();
    }
    return QString();
}

void SocketHub::connectServer(const QVariantList &, const QString &address, int port, int, int)
{
    {
        QMutexLocker lock(&m_mutex);
        m_port = port;
        // Each connectServer starts a fresh count and reads the backups anew, so addresses used up
        // earlier are available again.
        m_failures = 0;
        // The binding always passes an empty list: tests name the backups here.
        m_backups = QString::fromLocal8Bit(qgetenv("LUMO_SOCKETHUB_BACKUPS")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    if (m_callback)
        m_callback->onNetworkChanged(networkDescription());
    LongLinkManager *manager = LongLinkManager::getInstance();
    // The hub picks the next server itself, after its own count of failures.
    manager->setBackupIpList({});
    manager->setPushObserver(CommTask::kMessageCmdId, this);
    // Both observers are in place before connectTo, so the first state change already finds the
    // hub.
    manager->setStateObserver(LongLinkManager::kStateObserverKey, this);
    connectTo(address);
}

void SocketHub::connectTo(const QString &address)
{
    int port = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Remembered because OnStatus passes it to the host once connected. A switch changes only
        // the address; the port stays that of connectServer.
        m_address = address;
        port = m_port;
    }
    LongLinkManager *manager = LongLinkManager::getInstance();
    // A disconnected hub stopped the kit; a new connection starts it again.
    if (!mars::stn::LongLinkKit::isCreated())
        mars::stn::LongLinkKit::onCreate();
    manager->setLongLinkAddress(address.toStdString(), static_cast<uint16_t>(port), std::string());
    manager->makeSureConnected();
}

void SocketHub::disconnectServer()
{
    LongLinkManager *manager = LongLinkManager::getInstance();
    manager->removePushObserver(CommTask::kMessageCmdId, this);
    manager->removeStateObserver(LongLinkManager::kStateObserverKey, this);
    manager->stop();
}

// The key must equal the stored text exactly, quotes included, such as "sn":42. Before a leaving
// message has been sent the answer is false.
bool SocketHub::checkReply(const QString &key, bool leaving)
{
    QMutexLocker lock(&m_mutex);
    return leaving && !m_leavingKey.isEmpty() && key == m_leavingKey;
}

void SocketHub::send(const QString &message)
{
    const QJsonObject o = QJsonDocument::fromJson(message.toUtf8()).object();
    const QString cmd = o.value(QStringLiteral("cmd")).toString();
    if (cmd == QLatin1String("exitRoom") || cmd == QLatin1String("finish")) {
        QMutexLocker lock(&m_mutex);
        // Stored before the task starts, so that a quick reply finds it. A number 42 and a text
        // "42" both give "sn":42; a missing sn gives "sn":0.
        m_leavingKey = QStringLiteral("\"sn\":%1").arg(o.value(QStringLiteral("sn")).toVariant().toLongLong());
    }
    auto *task = new CommTask;
    task->m_cmdId = CommTask::kMessageCmdId;
    task->m_channel = CommTask::kLongLinkChannel;
    task->m_cgi = CommTask::kCgi;
    // The text goes out unchanged: the JSON is parsed only to spot a leaving message, and text
    // that is not JSON is sent too.
    task->m_body = message.toUtf8().toStdString();
    LongLinkManager::getInstance()->startTask(task);
}

void SocketHub::sendMessage(const QString &message)
{
    send(message);
}

void SocketHub::replyMessage(const QString &message)
{
    send(message);
}

void SocketHub::OnPush(uint64_t, uint32_t, uint32_t, const LinkBuffer &body, const LinkBuffer &)
{
    ISocketMessageCallBack *callback = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        callback = m_callback;
    }
    if (callback)
        callback->readMessage(QString::fromUtf8(body.ptr(), static_cast<int>(body.length())));
}

// With backups b1 and b2 and no success in between, the first failure reports a reconnect, the
// third switches to b1, the sixth to b2, and the ninth finds the list empty and gives up.
void SocketHub::OnStatus(int status)
{
    ISocketMessageCallBack *callback = nullptr;
    QString address, next;
    int port = 0;
    bool lost = false, retrying = false, switching = false, exhausted = false;
    {
        QMutexLocker lock(&m_mutex);
        callback = m_callback;
        address = m_address;
        port = m_port;
        if (status == kStatusConnected) {
            m_failures = 0;
            m_connected = true;
        } else if (status == kStatusDisconnected) {
            // Only the loss of an established link counts, so repeated disconnect reports notify
            // the host once.
            lost = m_connected;
            m_connected = false;
        } else if (status == kStatusConnectFailed && ++m_failures >= kFailuresBeforeSwitch) {
            // The next address gets its own full series of attempts.
            m_failures = 0;
            switching = true;
            if (m_backups.isEmpty())
                exhausted = true;
            else
                next = m_backups.takeFirst();
        } else if (status == kStatusConnectFailed) {
            // The first refused attempt of a series: the hub tries again by itself.
            retrying = m_failures == 1;
        }
    }
    if (!callback)
        return;
    if (status == kStatusConnected) {
        // The host learns the server's address before it hears of the success.
        callback->setServerAddress(address, port);
        callback->onAutoChangeIpResult(QStringLiteral("autoChangeIpSuccess"));
    } else if (lost || retrying) {
        callback->onAutoConnectionNetwork();
    } else if (switching) {
        callback->onAutoChangeIpResult(QStringLiteral("showAutoChangeIpview"));
        if (exhausted) {
            callback->onAutoChangeIpResult(QStringLiteral("autoChangeIpFail"));
            // Not from the kit's own thread, which the stop waits for.
            QMetaObject::invokeMethod(this, [] { LongLinkManager::getInstance()->stop(); }, Qt::QueuedConnection);
        } else {
            // Queued for the hub's own thread; with the hub as context, the call is dropped if the
            // hub is destroyed first.
            QMetaObject::invokeMethod(this, [this, next] { connectTo(next); }, Qt::QueuedConnection);
        }
    }
}
