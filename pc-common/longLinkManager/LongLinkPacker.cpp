/*
 * Turns messages into long-link packets and back, and answers the kit's questions about
 * heartbeats, pushes and identify replies. Outgoing, pack writes the 20-byte header and then the
 * body; incoming, longlink_unpack lets unpackTest judge the header and copies the body out only
 * when the whole packet has arrived. The noop and push tests compare ids with fixed constants. The
 * object holds no state of its own, so calls do not depend on each other.
 */
#include "LongLinkPacker.h"

#include "platform/longlink/LinkBuffer.h"
#include "platform/longlink/LongLinkTracker.h"
#include "platform/longlink/ShortLinkTracker.h"

#include <cstring>

const char LongLinkPacker::kHeartbeatBody[] = "0#SYSTEM{\"command\":\"heartBeat\",\"domain\":\"system\"}";
// sizeof also counts the terminating zero, hence 50 - 1 = 49. Changing the text without the
// constant stops the build here.
static_assert(sizeof(LongLinkPacker::kHeartbeatBody) - 1 == LongLinkPacker::kHeartbeatLength,
              "the heartbeat is 49 bytes");

namespace {

uint32_t readBe32(const char *p)
{
    // Plain char may be signed, and a byte such as 0xFF would then widen to 0xFFFFFFFF and spoil
    // the higher bits. Bytes 00 00 00 14 give 20.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | uint32_t(u[3]);
}

void putBe32(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

} // namespace

LongLinkPacker *LongLinkPacker::instance()
{
    // Created on first use and never deleted, so the pointer given to the kit stays valid even
    // while static objects are destroyed at exit.
    static LongLinkPacker *packer = new LongLinkPacker;
    return packer;
}

uint32_t LongLinkPacker::clientVersion()
{
    return 0;
}

int LongLinkPacker::unpackTest(const char *data, size_t length, uint32_t &cmdId, uint32_t &seq,
                               size_t &packageLength, size_t &bodyLength)
{
    // Cleared first, so the early exits below report zero lengths; cmdId and seq keep the caller's
    // values there.
    packageLength = 0;
    bodyLength = 0;
    if (length < kHeaderLength || !data)
        return UnpackContinue;
    const uint32_t headerLength = readBe32(data);
    const uint32_t version = readBe32(data + 4);
    // Any header length but ours would make the body overlap the header or the
    // length sum wrap; it cannot be a packet of this format.
    if (version != clientVersion() || headerLength != kHeaderLength)
        return UnpackFormatError;
    cmdId = readBe32(data + 8);
    seq = readBe32(data + 12);
    bodyLength = readBe32(data + 16);
    // 64-bit sum: a 32-bit one wraps for body lengths near 4 GiB.
    const uint64_t total = uint64_t(headerLength) + uint64_t(bodyLength);
    // Set before the two checks, so a caller told to continue already knows the full size. With 30
    // bytes available and a body length of 49, packageLength is 69 and the result is
    // UnpackContinue.
    packageLength = static_cast<size_t>(total);
    // The limit includes the header: the largest accepted body is 1048576 - 20 = 1048556 bytes.
    // Checking it before the available length rejects an oversized packet at once instead of
    // waiting for its bytes.
    if (total > kMaxPacketLength)
        return UnpackFormatError;
    if (total > length)
        return UnpackContinue;
    return UnpackOk;
}

mars::stn::longlink_tracker *LongLinkPacker::newLongLinkTracker()
{
    return new mars::stn::longlink_tracker;
}

void LongLinkPacker::pack(uint32_t cmdId, uint32_t seq, const LinkBuffer &body, const LinkBuffer &,
                          LinkBuffer &out, mars::stn::longlink_tracker *)
{
    // A buffer without storage counts as an empty body, and the same test below keeps its pointer
    // from being used.
    const size_t bodyLength = body.hasStorage() ? body.length() : 0;
    out.allocWrite(kHeaderLength + bodyLength);
    unsigned char header[kHeaderLength];
    // The field order and offsets must match what unpackTest reads. A 49-byte heartbeat body gives
    // 20 in the first field, 49 in the last and 69 bytes in all.
    putBe32(header, kHeaderLength);
    putBe32(header + 4, clientVersion());
    putBe32(header + 8, cmdId);
    putBe32(header + 12, seq);
    putBe32(header + 16, static_cast<uint32_t>(bodyLength));
    out.write(header, kHeaderLength);
    if (body.hasStorage())
        out.write(body.ptr(), bodyLength);
    // Puts the position back at the start after the two writes.
    out.seek(0);
}

int LongLinkPacker::longlink_unpack(const LinkBuffer &in, uint32_t &cmdId, uint32_t &seq, size_t &packageLength,
                                    LinkBuffer &body, LinkBuffer &, mars::stn::longlink_tracker *)
{
    size_t bodyLength = 0;
    const int rc = unpackTest(in.ptr(), in.length(), cmdId, seq, packageLength, bodyLength);
    // packageLength - bodyLength is the header length, so the copy starts right after the header.
    // For an empty body or an incomplete packet the output buffer is not touched.
    if (rc == UnpackOk && bodyLength > 0)
        body.append(in.ptr(packageLength - bodyLength), bodyLength);
    return rc;
}

uint32_t LongLinkPacker::noopCmdId()
{
    return kNoopCmdId;
}

bool LongLinkPacker::isNoopResponse(uint32_t taskId, uint32_t cmdId, uint32_t, const LinkBuffer &, const LinkBuffer &)
{
    return taskId == kNoopTaskId && cmdId == kNoopCmdId;
}

uint32_t LongLinkPacker::signallingCmdId()
{
    return kSignallingCmdId;
}

void LongLinkPacker::noopRequestBody(LinkBuffer &body, LinkBuffer &)
{
    body.write(kHeartbeatBody, kHeartbeatLength);
}

void LongLinkPacker::noopResponseBody(const LinkBuffer &, const LinkBuffer &) {}

uint32_t LongLinkPacker::noopInterval()
{
    return kNoopIntervalMs;
}

bool LongLinkPacker::complexConnectNeedsVerify()
{
    return false;
}

bool LongLinkPacker::isPush(uint32_t, uint32_t taskId, const LinkBuffer &, const LinkBuffer &)
{
    // The id alone decides; the command id matters later, when LongLinkManager::OnPush picks the
    // observer.
    return taskId == kPushSeq;
}

bool LongLinkPacker::isIdentifyResponse(uint32_t sentSeq, uint32_t, uint32_t recvSeq, const LinkBuffer &,
                                        const LinkBuffer &)
{
    // Zero is excluded because it marks a push, which must not pass for an identify reply.
    return sentSeq == recvSeq && sentSeq != 0;
}

mars::stn::shortlink_tracker *LongLinkPacker::newShortLinkTracker()
{
    return new mars::stn::shortlink_tracker;
}

void LongLinkPacker::shortLinkPack(const std::string &url, const std::map<std::string, std::string> &headers,
                                   const LinkBuffer &body, const LinkBuffer &, LinkBuffer &out,
                                   mars::stn::shortlink_tracker *)
{
    std::string head = "POST " + url + " HTTP/1.1\r\n";
    head += "Accept: */*\r\n";
    head += "User-Agent: MicroMessenger Client\r\n";
    head += "Cache-Control: no-cache\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    head += "Connection: close\r\n";
    head += "Content-Length: " + std::to_string(static_cast<unsigned>(body.length())) + "\r\n";
    // The caller's headers follow the fixed ones and are added as they are, without replacing a
    // fixed header of the same name.
    for (const auto &h : headers)
        head += h.first + ": " + h.second + "\r\n";
    // The empty line ends the HTTP header section; the body must follow it directly.
    head += "\r\n";
    out.allocWrite(head.size() + body.length());
    out.write(head.data(), head.size());
    out.write(body.ptr(), body.length());
    out.seek(0);
}
