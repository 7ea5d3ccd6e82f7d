#pragma once
#include "platform/longlink/KitPackerHooks.h"

#include <cstddef>
#include <cstdint>

// The long-link packet of the classroom: a header of five big-endian 32-bit
// fields (header length, client version, command id, sequence, body length)
// and the body; the noop heartbeat; the push test.
class LongLinkPacker : public mars::stn::PackerHooks
{
public:
    static constexpr uint32_t kHeaderLength = 20;
    static constexpr size_t kMaxPacketLength = 0x100000;
    static constexpr uint32_t kNoopCmdId = 6;
    static constexpr uint32_t kNoopTaskId = 0xFFFFFFFFu;
    static constexpr uint32_t kNoopIntervalMs = 5000;
    static constexpr uint32_t kSignallingCmdId = 243;
    static constexpr uint32_t kPushSeq = 0;
    static const char kHeartbeatBody[]; // 49 bytes, no terminator counted
    static constexpr size_t kHeartbeatLength = 49;

    enum UnpackResult { UnpackOk = 0, UnpackFormatError = -1, UnpackContinue = -2 };

    static LongLinkPacker *instance();
    static uint32_t clientVersion();

    // The header test on `length` available bytes. On -2 or -1 from a short
    // or unreadable header both lengths are 0.
    static int unpackTest(const char *data, size_t length, uint32_t &cmdId, uint32_t &seq,
                          size_t &packageLength, size_t &bodyLength);

    mars::stn::longlink_tracker *newLongLinkTracker() override;
    void pack(uint32_t cmdId, uint32_t seq, const LinkBuffer &body, const LinkBuffer &extension, LinkBuffer &out,
              mars::stn::longlink_tracker *tracker) override;
    int longlink_unpack(const LinkBuffer &in, uint32_t &cmdId, uint32_t &seq, size_t &packageLength,
                        LinkBuffer &body, LinkBuffer &extension, mars::stn::longlink_tracker *tracker) override;
    uint32_t noopCmdId() override;
    bool isNoopResponse(uint32_t taskId, uint32_t cmdId, uint32_t recvSeq, const LinkBuffer &body,
                        const LinkBuffer &extension) override;
    uint32_t signallingCmdId() override;
    void noopRequestBody(LinkBuffer &body, LinkBuffer &extension) override;
    void noopResponseBody(const LinkBuffer &body, const LinkBuffer &extension) override;
    uint32_t noopInterval() override;
    bool complexConnectNeedsVerify() override;
    bool isPush(uint32_t cmdId, uint32_t taskId, const LinkBuffer &body, const LinkBuffer &extension) override;
    bool isIdentifyResponse(uint32_t sentSeq, uint32_t cmdId, uint32_t recvSeq, const LinkBuffer &body,
                            const LinkBuffer &extension) override;
    mars::stn::shortlink_tracker *newShortLinkTracker() override;
    void shortLinkPack(const std::string &url, const std::map<std::string, std::string> &headers,
                       const LinkBuffer &body, const LinkBuffer &extension, LinkBuffer &out,
                       mars::stn::shortlink_tracker *tracker) override;
};
