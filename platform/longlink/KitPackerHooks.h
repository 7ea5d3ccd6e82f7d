#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class LinkBuffer;

namespace mars {
namespace stn {

class longlink_tracker;
class shortlink_tracker;

// The wire format is the program's: the kit frames, tells apart and times
// every packet only through these hooks. Called on the kit's thread.
class PackerHooks
{
public:
    virtual ~PackerHooks() = default;

    virtual longlink_tracker *newLongLinkTracker() = 0;
    virtual void pack(uint32_t cmdId, uint32_t seq, const LinkBuffer &body, const LinkBuffer &extension,
                      LinkBuffer &out, longlink_tracker *tracker) = 0;
    // 0 a whole packet of packageLength bytes, -2 more bytes needed, -1 format error.
    virtual int longlink_unpack(const LinkBuffer &in, uint32_t &cmdId, uint32_t &seq, size_t &packageLength,
                                LinkBuffer &body, LinkBuffer &extension, longlink_tracker *tracker) = 0;
    virtual uint32_t noopCmdId() = 0;
    virtual bool isNoopResponse(uint32_t taskId, uint32_t cmdId, uint32_t recvSeq, const LinkBuffer &body,
                                const LinkBuffer &extension) = 0;
    virtual uint32_t signallingCmdId() = 0;
    virtual void noopRequestBody(LinkBuffer &body, LinkBuffer &extension) = 0;
    virtual void noopResponseBody(const LinkBuffer &body, const LinkBuffer &extension) = 0;
    // Milliseconds; 0 leaves the period to the kit.
    virtual uint32_t noopInterval() = 0;
    virtual bool complexConnectNeedsVerify() = 0;
    virtual bool isPush(uint32_t cmdId, uint32_t taskId, const LinkBuffer &body, const LinkBuffer &extension) = 0;
    virtual bool isIdentifyResponse(uint32_t sentSeq, uint32_t cmdId, uint32_t recvSeq, const LinkBuffer &body,
                                    const LinkBuffer &extension) = 0;
    virtual shortlink_tracker *newShortLinkTracker() = 0;
    virtual void shortLinkPack(const std::string &url, const std::map<std::string, std::string> &headers,
                               const LinkBuffer &body, const LinkBuffer &extension, LinkBuffer &out,
                               shortlink_tracker *tracker) = 0;
};

} // namespace stn
} // namespace mars
