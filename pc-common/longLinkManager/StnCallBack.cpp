/*
 * Passes the kit's network events to the LongLinkManager singleton and answers the remaining
 * questions with fixed values. Pushes, byte requests, answers and task ends go through with their
 * ids unchanged, and the manager finds the task or observer. Nothing is stored here, so each call
 * runs on the thread the kit uses for it.
 */
#include "StnCallBack.h"

#include "platform/longlink/KitLog.h"
#include "LongLinkManager.h"

#include <string>

namespace {
// The kit's never-check mode: no identify step after connecting.
constexpr int kIdentifyNever = 2;
}

StnCallBack *StnCallBack::instance()
{
    // Never deleted, so the kit's pointer to it outlives static destruction, when the manager's
    // destructor shuts the kit down.
    static StnCallBack *callback = new StnCallBack;
    return callback;
}

bool StnCallBack::isAuthed()
{
    return true;
}

void StnCallBack::TrafficData(ssize_t send, ssize_t recv)
{
    KitLog::debug("mars::stn::StnCallBack::TrafficData",
                  "send:" + std::to_string(send) + ", recv:" + std::to_string(recv));
}

std::vector<std::string> StnCallBack::onNewDns(const std::string &)
{
    // The host is ignored: every name gets the same list, which is empty until setBackupIpList has
    // been called.
    return LongLinkManager::getInstance()->backupIpList();
}

void StnCallBack::OnPush(uint64_t channelId, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body,
                         const LinkBuffer &extension)
{
    LongLinkManager::getInstance()->OnPush(channelId, cmdId, taskId, body, extension);
}

bool StnCallBack::req2Buf(uint32_t taskId, void *userContext, LinkBuffer &outBuffer, LinkBuffer &extension,
                          int &errorCode, int channelSelect)
{
    return LongLinkManager::getInstance()->Req2Buf(taskId, userContext, outBuffer, extension, errorCode,
                                                   channelSelect);
}

int StnCallBack::buf2Resp(uint32_t taskId, void *userContext, const LinkBuffer &inBuffer,
                          const LinkBuffer &extension, int &errorCode, int channelSelect)
{
    return LongLinkManager::getInstance()->Buf2Resp(taskId, userContext, inBuffer, extension, errorCode,
                                                    channelSelect);
}

int StnCallBack::onTaskEnd(uint32_t taskId, void *userContext, int errorType, int errorCode)
{
    // The manager deletes the task in this call, so a userContext pointing to it must not be used
    // afterwards.
    LongLinkManager::getInstance()->OnTaskEnd(taskId, userContext, errorType, errorCode);
    return 0;
}

void StnCallBack::reportConnectStatus(int, int) {}

void StnCallBack::reportLongLinkError(int, int, const std::string &, uint16_t) {}

void StnCallBack::reportShortLinkError(int, int, const std::string &, const std::string &, uint16_t) {}

void StnCallBack::reportLongLinkAddress(const std::string &, uint16_t) {}

void StnCallBack::onLongLinkStatus(int status)
{
    // The kit gives no key, so the fixed one selects the single observer registered under it.
    LongLinkManager::getInstance()->notifyLinkStatus(LongLinkManager::kStateObserverKey, status);
}

int StnCallBack::getLonglinkIdentifyCheckBuffer(LinkBuffer &, LinkBuffer &, int32_t &commandId)
{
    commandId = kIdentifyNever;
    // The same value goes out through commandId and as the result.
    return kIdentifyNever;
}

bool StnCallBack::onLonglinkIdentifyResponse(const LinkBuffer &, const LinkBuffer &)
{
    return false;
}

void StnCallBack::requestSync() {}
