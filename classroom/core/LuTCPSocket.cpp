/*
 * Links the message engine's transport to the shared LongLinkManager. A socket holds host, port
 * and backups; connectLongLink() hands them over, registers the socket as push and state observer
 * and asks for the connection. Outgoing text becomes a CommTask, while incoming bodies and states
 * arrive in OnPush() and OnStatus() and leave as signals. The destructor takes both observers out
 * and stops the shared manager.
 */
#include "LuTCPSocket.h"

#include "pc-common/longLinkManager/CommTask.h"
#include "EngineRecord.h"
#include "platform/longlink/LinkBuffer.h"
#include "pc-common/longLinkManager/LongLinkManager.h"
#include "RoomState.h"
#include "TemporaryParameter.h"

#include <QJsonArray>
#include <QVariantMap>

namespace {
constexpr int kStatusConnected = 2;
constexpr int kStatusDisconnected = 3;
}

// Reads the current room record at the moment of the call. A socket keeps its own copy of the
// result, so a later change in the record does not reach an existing socket.
std::vector<std::string> LuTCPSocket::backupAddresses(Backups source)
{
    const TemporaryParameter *tp = RoomState::current();
    std::vector<std::string> backups;
    if (source == Backups::ServerAddressItems) {
        // In list order; an item without "ip" keeps its place as an empty address.
        for (const QVariant &item : tp->m_serverAddressItems)
            backups.push_back(item.toMap().value(QStringLiteral("ip")).toString().toUtf8().toStdString());
        return backups;
    }
    for (const QJsonValue &entry : tp->m_longLinkIpList)
        backups.push_back(entry.toString().toUtf8().toStdString());
    return backups;
}

namespace {
QStringList fromStd(const std::vector<std::string> &list)
{
    QStringList out;
    for (const std::string &s : list)
        out.append(QString::fromStdString(s));
    return out;
}
} // namespace

LuTCPSocket::LuTCPSocket(QObject *parent, Backups source)
    // The port's low 16 bits.
    : LuTCPSocket(Deferred, EngineRecord::current()->server().address,
                  static_cast<quint16>(EngineRecord::current()->server().tcpPort), fromStd(backupAddresses(source)), parent)
{
    connectLongLink();
}

LuTCPSocket *LuTCPSocket::createUnstarted(Backups source, QObject *parent)
{
    // One snapshot supplies both address and port, so the two belong to the same server.
    const EngineRecord::Server server = EngineRecord::current()->server();
    return new LuTCPSocket(Deferred, server.address, static_cast<quint16>(server.tcpPort),
                           fromStd(backupAddresses(source)), parent);
}

LuTCPSocket::LuTCPSocket(const QString &host, quint16 port, const QStringList &backups, QObject *parent)
    : LuTCPSocket(Deferred, host, port, backups, parent)
{
    connectLongLink();
}

LuTCPSocket::LuTCPSocket(DeferredStart, const QString &host, quint16 port, const QStringList &backups, QObject *parent)
    : MessageTransport(parent)
    , m_host(host)
    , m_port(port)
    , m_backups(backups)
{
}

// The order matters: address, backups and both observers are in place before makeSureConnected(),
// so the first state or push already finds its receiver.
void LuTCPSocket::connectLongLink()
{
    LongLinkManager *manager = LongLinkManager::getInstance();
    manager->setLongLinkAddress(m_host.toUtf8().toStdString(), m_port, std::string());
    std::vector<std::string> backups;
    for (const QString &b : qAsConst(m_backups))
        backups.push_back(b.toUtf8().toStdString());
    manager->setBackupIpList(backups);
    manager->setPushObserver(CommTask::kMessageCmdId, this);
    manager->setStateObserver(LongLinkManager::kStateObserverKey, this);
    manager->makeSureConnected();
}

void LuTCPSocket::disconnectLongLink()
{
    LongLinkManager::getInstance()->stop();
}

LuTCPSocket::~LuTCPSocket()
{
    // Removed, not set to null: a late callback must find no entry at all.
    LongLinkManager *manager = LongLinkManager::getInstance();
    manager->removePushObserver(CommTask::kMessageCmdId, this);
    manager->removeStateObserver(LongLinkManager::kStateObserverKey, this);
    manager->stop();
}

void LuTCPSocket::sendMsg(const QString &msg)
{
    startTask(msg);
}

void LuTCPSocket::startTask(const QString &msg)
{
    // The task is handed over by raw pointer and is neither touched nor deleted here afterwards.
    auto *task = new CommTask;
    task->m_cmdId = CommTask::kMessageCmdId;
    task->m_channel = CommTask::kLongLinkChannel;
    task->m_cgi = CommTask::kCgi;
    task->m_body = msg.toUtf8().toStdString();
    LongLinkManager::getInstance()->startTask(task);
}

void LuTCPSocket::OnPush(uint64_t, uint32_t, uint32_t, const LinkBuffer &body, const LinkBuffer &)
{
    // fromUtf8() copies the bytes, so the signal's text does not depend on how long the kit keeps
    // its buffer.
    emit readMsg(QString::fromUtf8(body.ptr(), static_cast<int>(body.length())));
}

void LuTCPSocket::OnStatus(int status)
{
    // Any other state emits nothing, so listeners keep the last value they were told.
    if (status == kStatusConnected)
        emit marsLongLinkStatus(true);
    else if (status == kStatusDisconnected)
        emit marsLongLinkStatus(false);
}
