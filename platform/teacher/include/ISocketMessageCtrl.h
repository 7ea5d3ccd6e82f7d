#pragma once
#include "ISocketMessageCallBack.h"

#include <QString>
#include <QVariantList>
#include <QtPlugin>

// The message socket plug-in: it keeps the link to the classroom server and
// delivers the host's texts. Slot order is the contract.
class ISocketMessageCtrl
{
public:
    virtual ~ISocketMessageCtrl() = default;
    virtual void reserved() = 0;
    virtual void setCallBack(ISocketMessageCallBack *callback) = 0;
    virtual void connectServer(const QVariantList &servers, const QString &address, int port, int reserved1,
                               int reserved2) = 0;
    virtual void disconnectServer() = 0;
    // True only for the reply to a leaving message: the host ends then.
    virtual bool checkReply(const QString &key, bool leaving) = 0;
    virtual void sendMessage(const QString &message) = 0;
    virtual void replyMessage(const QString &message) = 0;
};

#define ISocketMessageCtrl_iid "org.qt-project.Qt.Plugin.ISocketMessageCtrl/1.0"
Q_DECLARE_INTERFACE(ISocketMessageCtrl, ISocketMessageCtrl_iid)
