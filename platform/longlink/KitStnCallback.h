#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

class LinkBuffer;

namespace mars {
namespace stn {

// What the long-link kit asks of the program and tells it. Every call comes
// on the kit's network thread.
class Callback
{
public:
    virtual ~Callback() = default;

    // False holds back every task until it turns true (or the task times out).
    virtual bool isAuthed() = 0;
    // Bytes moved on the link since the last report.
    virtual void TrafficData(ssize_t send, ssize_t recv) = 0;
    // Addresses to try after the configured host, in order.
    virtual std::vector<std::string> onNewDns(const std::string &host) = 0;
    // An inbound packet the push test accepted.
    virtual void OnPush(uint64_t channelId, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body,
                        const LinkBuffer &extension) = 0;
    // The bytes of a started task; false ends the task as failed.
    virtual bool req2Buf(uint32_t taskId, void *userContext, LinkBuffer &outBuffer, LinkBuffer &extension,
                         int &errorCode, int channelSelect) = 0;
    // The answer to a task that waits for one.
    virtual int buf2Resp(uint32_t taskId, void *userContext, const LinkBuffer &inBuffer,
                         const LinkBuffer &extension, int &errorCode, int channelSelect) = 0;
    // Last call for a task, sent or failed.
    virtual int onTaskEnd(uint32_t taskId, void *userContext, int errorType, int errorCode) = 0;
    virtual void reportConnectStatus(int status, int longLinkStatus) = 0;
    virtual void reportLongLinkError(int errorType, int errorCode, const std::string &ip, uint16_t port) = 0;
    virtual void reportShortLinkError(int errorType, int errorCode, const std::string &ip,
                                      const std::string &host, uint16_t port) = 0;
    virtual void reportLongLinkAddress(const std::string &ip, uint16_t port) = 0;
    virtual void onLongLinkStatus(int status) = 0;
    // Returns an identify mode (LongLinkKit::IdentifyMode); for "check now" the
    // identify buffer is sent with commandId right after connecting.
    virtual int getLonglinkIdentifyCheckBuffer(LinkBuffer &identifyBuffer, LinkBuffer &bufferHash,
                                               int32_t &commandId) = 0;
    // True accepts the identify answer; false drops the new link.
    virtual bool onLonglinkIdentifyResponse(const LinkBuffer &response, const LinkBuffer &identifyBufferHash) = 0;
    virtual void requestSync() = 0;
};

} // namespace stn
} // namespace mars
