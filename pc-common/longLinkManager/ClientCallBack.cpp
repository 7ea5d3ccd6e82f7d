/*
 * Answers the kit's queries with fixed values through one shared instance, created on first use
 * and never deleted.
 */
#include "ClientCallBack.h"

ClientCallBack *ClientCallBack::instance()
{
    static ClientCallBack *callback = new ClientCallBack;
    return callback;
}

bool ClientCallBack::GetProxyInfo(const std::string &, mars::app::ProxyInfo &)
{
    // The proxy argument is left as the caller passed it.
    return false;
}

std::string ClientCallBack::GetAppFilePath()
{
    return std::string();
}

mars::app::AccountInfo ClientCallBack::GetAccountInfo()
{
    return mars::app::AccountInfo{0, std::string(), false};
}

unsigned int ClientCallBack::GetClientVersion()
{
    return 0;
}

mars::app::DeviceInfo ClientCallBack::getDeviceInfo()
{
    // The second value is one character with code 1, not the digit "1".
    return mars::app::DeviceInfo{"Windows", std::string(1, '\x01')};
}
