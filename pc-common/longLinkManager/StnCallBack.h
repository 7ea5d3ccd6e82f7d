/*
 * Declares the object LongLinkManager hands to the kit in its constructor. Its overrides either
 * forward to the manager, return a constant or do nothing, so a change in task or observer
 * handling belongs in the manager.
 */
#pragma once
#include "platform/longlink/KitStnCallback.h"

// The kit's network callback: forwards pushes, task bytes, task ends and link
// states to the LongLinkManager and answers the kit's questions.
class StnCallBack : public mars::stn::Callback
{
public:
    static StnCallBack *instance();

    // Constant true: no login state is consulted.
    bool isAuthed() override;
    void TrafficData(ssize_t send, ssize_t recv) override;
    // Answers from the manager's backup list, whatever the host.
    std::vector<std::string> onNewDns(const std::string &host) override;
    void OnPush(uint64_t channelId, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body,
                const LinkBuffer &extension) override;
    bool req2Buf(uint32_t taskId, void *userContext, LinkBuffer &outBuffer, LinkBuffer &extension, int &errorCode,
                 int channelSelect) override;
    int buf2Resp(uint32_t taskId, void *userContext, const LinkBuffer &inBuffer, const LinkBuffer &extension,
                 int &errorCode, int channelSelect) override;
    // The result is 0 even when the id is unknown to the manager.
    int onTaskEnd(uint32_t taskId, void *userContext, int errorType, int errorCode) override;
    void reportConnectStatus(int status, int longLinkStatus) override;
    void reportLongLinkError(int errorType, int errorCode, const std::string &ip, uint16_t port) override;
    void reportShortLinkError(int errorType, int errorCode, const std::string &ip, const std::string &host,
                              uint16_t port) override;
    void reportLongLinkAddress(const std::string &ip, uint16_t port) override;
    // The one status report that reaches an observer; the report methods above have empty bodies.
    void onLongLinkStatus(int status) override;
    int getLonglinkIdentifyCheckBuffer(LinkBuffer &identifyBuffer, LinkBuffer &bufferHash,
                                       int32_t &commandId) override;
    bool onLonglinkIdentifyResponse(const LinkBuffer &response, const LinkBuffer &identifyBufferHash) override;
    void requestSync() override;

private:
    // Private, so instance() is the way to get one.
    StnCallBack() = default;
};
