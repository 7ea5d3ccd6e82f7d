#include "LuTCPSocket.h"

#include "CommTask.h"
#include "LinkBuffer.h"
#include "LongLinkManager.h"
#include "StudentData.h"
#include "TemporaryParameter.h"

#include <QJsonArray>
#include <QVariantMap>

namespace {
constexpr int kStatusConnected = 2;
constexpr int kStatusDisconnected = 3;
}

std::vector<std::string> LuTCPSocket::backupAddresses(Backups source)
{
    const TemporaryParameter *tp = TemporaryParameter::gestance();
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

LuTCPSocket::LuTCPSocket(QObject *parent, Backups source) : MessageTransport(parent)
{
    const std::vector<std::string> backups = backupAddresses(source);

    const StudentData *data = StudentData::gestance();
    LongLinkManager *manager = LongLinkManager::getInstance();
    // The port's low 16 bits.
    manager->setLongLinkAddress(data->m_address.toUtf8().toStdString(), static_cast<uint16_t>(data->m_tcpPort),
                                std::string());
    manager->setBackupIpList(backups);
    manager->setPushObserver(CommTask::kMessageCmdId, this);
    manager->setStateObserver(LongLinkManager::kStateObserverKey, this);
    manager->makeSureConnected();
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
    auto *task = new CommTask;
    task->m_cmdId = CommTask::kMessageCmdId;
    task->m_channel = CommTask::kLongLinkChannel;
    task->m_cgi = CommTask::kCgi;
    task->m_body = msg.toUtf8().toStdString();
    LongLinkManager::getInstance()->startTask(task);
}

void LuTCPSocket::OnPush(uint64_t, uint32_t, uint32_t, const LinkBuffer &body, const LinkBuffer &)
{
    emit readMsg(QString::fromUtf8(body.ptr(), static_cast<int>(body.length())));
}

void LuTCPSocket::OnStatus(int status)
{
    if (status == kStatusConnected)
        emit marsLongLinkStatus(true);
    else if (status == kStatusDisconnected)
        emit marsLongLinkStatus(false);
}
