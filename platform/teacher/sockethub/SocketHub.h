#pragma once
#include "ISocketMessageCtrl.h"
#include "pc-common/longLinkManager/PushObserver.h"
#include "pc-common/longLinkManager/StateObserver.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

// Our stand-in of the message socket plug-in: the classroom's long link (the
// kit stand-in under the long-link manager) to the classroom server, the
// student classroom's wire. It reports from the kit's network thread.
class SocketHub : public QObject, public ISocketMessageCtrl, public PushObserver, public StateObserver
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ISocketMessageCtrl_iid)
    Q_INTERFACES(ISocketMessageCtrl)
public:
    SocketHub();
    ~SocketHub() override;

    void reserved() override;
    void setCallBack(ISocketMessageCallBack *callback) override;
    void connectServer(const QVariantList &servers, const QString &address, int port, int reserved1,
                       int reserved2) override;
    void disconnectServer() override;
    bool checkReply(const QString &key, bool leaving) override;
    void sendMessage(const QString &message) override;
    void replyMessage(const QString &message) override;

    void OnPush(uint64_t channelId, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body,
                const LinkBuffer &extension) override;
    void OnStatus(int status) override;

    // "wireless <name>" or "cable <name>" of the first running interface.
    static QString networkDescription();

private:
    void send(const QString &message);
    void connectTo(const QString &address);

    ISocketMessageCallBack *m_callback = nullptr;
    QMutex m_mutex;
    QString m_address;
    int m_port = 0;
    QStringList m_backups; // LUMO_SOCKETHUB_BACKUPS, comma-separated, for tests
    int m_failures = 0;
    bool m_connected = false;
    QString m_leavingKey;  // "sn":N of the last exitRoom or finish handed over
};
