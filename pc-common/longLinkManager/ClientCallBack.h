#pragma once
#include "platform/longlink/KitAppCallback.h"

// The kit's application callback: no proxy, no account, client version 0.
class ClientCallBack : public mars::app::Callback
{
public:
    static ClientCallBack *instance();

    bool GetProxyInfo(const std::string &host, mars::app::ProxyInfo &proxy) override;
    std::string GetAppFilePath() override;
    mars::app::AccountInfo GetAccountInfo() override;
    unsigned int GetClientVersion() override;
    mars::app::DeviceInfo getDeviceInfo() override;

private:
    ClientCallBack() = default;
};
