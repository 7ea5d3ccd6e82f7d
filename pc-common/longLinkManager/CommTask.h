#pragma once
#include <cstdint>
#include <string>

class LinkBuffer;

// One outgoing classroom message. The sender creates it; once started, the
// manager's task registry owns it until the kit reports the task's end.
// Final: the registry deletes it as a CommTask.
class CommTask final
{
public:
    static constexpr uint32_t kMessageCmdId = 1001;
    static constexpr int kLongLinkChannel = 2;
    static const char *const kCgi; // "flow/windows"

    CommTask();

    // Writes the body into outBuffer; true also for an empty body.
    virtual bool Req2Buf(uint32_t taskId, void *userContext, LinkBuffer &outBuffer, LinkBuffer &extension,
                         int &errorCode, int channelSelect);
    // Message tasks are send-only: any answer is ignored.
    virtual int Buf2Resp(uint32_t taskId, void *userContext, const LinkBuffer &inBuffer,
                         const LinkBuffer &extension, int &errorCode, int channelSelect);

    uint32_t m_taskId;
    int m_channel = kLongLinkChannel;
    uint32_t m_cmdId = kMessageCmdId;
    std::string m_cgi;
    std::string m_host;
    std::string m_body; // UTF-8

    // Process-wide, starting at 0.
    static uint32_t nextTaskNumber();
};
