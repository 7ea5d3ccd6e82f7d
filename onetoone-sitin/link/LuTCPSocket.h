#pragma once
#include "classroom/core/LuTCPSocket.h"

#include <functional>

namespace onetoone_sitin {

// The one-to-one link: the shared long-link transport to the record's
// server on the one-to-one port, with the preferred list's hosts as the
// kit's backups. Every frame it sends ends with the own and lesson ids, an
// enterRoom request gains the entry insert, pushed bodies are cut after
// their last "}", and each link-up is preceded by the link-up notice.
class LuTCPSocket : public ::LuTCPSocket
{
    Q_OBJECT
public:
    explicit LuTCPSocket(QObject *parent = nullptr);
    // The same link, not started yet: the owner connects to its signals
    // first and then calls start(), so that no link-up the kit reports on
    // its own thread can pass before anyone listens.
    static LuTCPSocket *createUnstarted(QObject *parent);
    void start() { connectLongLink(); }

    // The port of OneToOne/longLinkPort (5125).
    static quint16 longLinkPort();
    // The "ip" of every preferred address, in list order.
    static QStringList backupHosts();

    void sendMsg(const QString &msg) override;
    void OnPush(uint64_t channelId, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body,
                const LinkBuffer &extension) override;
    void OnStatus(int status) override;

    // What sendMsg hands the kit for msg.
    static QString outgoingText(const QString &msg);
    // A pushed body as the session gets it; *trimmed tells whether it was cut.
    static QString trimmedPush(const QString &body, bool *trimmed = nullptr);

private:
    explicit LuTCPSocket(DeferredStart, QObject *parent);
    void deliver(std::function<void()> emitter);
};

} // namespace onetoone_sitin
