#pragma once
#include <QString>

// What the message socket plug-in reports to its host, in slot order.
// Nobody deletes a host through this interface.
class ISocketMessageCallBack
{
public:
    virtual void readMessage(const QString &message) = 0;
    virtual void onAutoChangeIpResult(const QString &result) = 0;
    virtual void onNetworkChanged(const QString &description) = 0;
    virtual void onAutoConnectionNetwork() = 0;
    virtual void setServerAddress(const QString &ip, int port) = 0;
    virtual QString getNetworkType() = 0;

protected:
    ~ISocketMessageCallBack() = default;
};
