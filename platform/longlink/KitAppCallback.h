#pragma once
#include <cstdint>
#include <string>

namespace mars {
namespace app {

struct ProxyInfo
{
    std::string host;
    uint16_t port = 0;
    std::string userName;
    std::string password;
};

struct AccountInfo
{
    int64_t accountId = 0;
    std::string userName;
    bool loggedOn = false;
};

struct DeviceInfo
{
    std::string deviceName;
    std::string deviceType;
};

// What the kit asks about the application; called on the kit's thread.
class Callback
{
public:
    virtual ~Callback() = default;

    virtual bool GetProxyInfo(const std::string &host, ProxyInfo &proxy) = 0;
    virtual std::string GetAppFilePath() = 0;
    virtual AccountInfo GetAccountInfo() = 0;
    virtual unsigned int GetClientVersion() = 0;
    virtual DeviceInfo getDeviceInfo() = 0;
};

} // namespace app
} // namespace mars
