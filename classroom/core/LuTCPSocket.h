#pragma once
#include "MessageTransport.h"
#include "pc-common/longLinkManager/PushObserver.h"
#include "pc-common/longLinkManager/StateObserver.h"

#include <QStringList>

#include <string>
#include <vector>

// The classroom's message transport over the long link: configures the link,
// sends each message as one task, and turns pushes and link states (which
// arrive on the kit's thread) into readMsg and marsLongLinkStatus, delivered
// queued to the GUI thread.
class LuTCPSocket : public MessageTransport, public PushObserver, public StateObserver
{
    Q_OBJECT
public:
    // Where the link's backup addresses come from.
    enum class Backups { LongLinkList, ServerAddressItems };

    // The small-group classrooms' link: host and port of the current server
    // of the lesson record handed in (EngineRecord::current()).
    explicit LuTCPSocket(QObject *parent = nullptr, Backups backups = Backups::LongLinkList);
    // Any program's link: the server, its port and the kit's backup hosts.
    LuTCPSocket(const QString &host, quint16 port, const QStringList &backups, QObject *parent = nullptr);

    // The small-group classrooms' link, not started yet: the owner connects to
    // its signals first and then calls start(), so that a link-up the kit
    // reports at once (on its own thread) cannot pass before anyone listens.
    static LuTCPSocket *createUnstarted(Backups backups, QObject *parent);
    void start() { connectLongLink(); }

    // The backup addresses as the link gets them.
    static std::vector<std::string> backupAddresses(Backups backups);
    ~LuTCPSocket() override;

    // Stops the long-link service (no pushes or states afterwards).
    static void disconnectLongLink();

    void sendMsg(const QString &msg) override;

    void OnPush(uint64_t channelId, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body,
                const LinkBuffer &extension) override;
    void OnStatus(int status) override;

protected:
    // For a subclass: the link starts only when its own constructor calls
    // connectLongLink(), so that no kit callback reaches a half-built object.
    enum DeferredStart { Deferred };
    LuTCPSocket(DeferredStart, const QString &host, quint16 port, const QStringList &backups, QObject *parent);
    void connectLongLink();
    // The text as the kit's task body, without any change.
    void startTask(const QString &text);

private:
    QString m_host;
    quint16 m_port = 0;
    QStringList m_backups;
};
