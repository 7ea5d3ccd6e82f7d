#pragma once
#include "MessageTransport.h"
#include "PushObserver.h"
#include "StateObserver.h"

#include <string>
#include <vector>

// The classroom's message transport over the long link: configures the link
// from the launch data, sends each message as one task, and turns pushes and
// link states (which arrive on the kit's thread) into readMsg and
// marsLongLinkStatus, delivered queued to the GUI thread.
class LuTCPSocket : public MessageTransport, public PushObserver, public StateObserver
{
    Q_OBJECT
public:
    // Where the link's backup addresses come from.
    enum class Backups { LongLinkList, ServerAddressItems };

    explicit LuTCPSocket(QObject *parent = nullptr, Backups backups = Backups::LongLinkList);

    // The backup addresses as the link gets them.
    static std::vector<std::string> backupAddresses(Backups backups);
    ~LuTCPSocket() override;

    void sendMsg(const QString &msg) override;

    void OnPush(uint64_t channelId, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body,
                const LinkBuffer &extension) override;
    void OnStatus(int status) override;
};
