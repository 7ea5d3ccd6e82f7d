#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CommTask;
class LinkBuffer;
class PushObserver;
class StateObserver;

// The classroom's long link: configures the kit, starts one kit task per
// outgoing message and routes pushes and link states to their observers.
// Configuration and startTask run on the GUI thread; the forwarding calls come
// from the kit's thread.
class LongLinkManager
{
public:
    static constexpr int kStateObserverKey = 2001;

    static LongLinkManager *getInstance();

    void setLongLinkAddress(const std::string &host, uint16_t port, const std::string &debugIp);
    void setBackupIpList(const std::vector<std::string> &list);
    std::vector<std::string> backupIpList() const;
    // A null observer removes the entry.
    void setPushObserver(uint32_t cmdId, PushObserver *observer);
    void setStateObserver(int key, StateObserver *observer);
    // Remove the entry only while it is still this observer, and not while a
    // kit thread is calling it.
    void removePushObserver(uint32_t cmdId, PushObserver *observer);
    void removeStateObserver(int key, StateObserver *observer);
    void makeSureConnected();
    // The kit's task id, 0 for a null task. The registry owns the task from here.
    uint32_t startTask(CommTask *task);
    void stop();

    void OnPush(uint64_t channelId, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body,
                const LinkBuffer &extension);
    void notifyLinkStatus(int key, int status);
    bool Req2Buf(uint32_t taskId, void *userContext, LinkBuffer &outBuffer, LinkBuffer &extension, int &errorCode,
                 int channelSelect);
    int Buf2Resp(uint32_t taskId, void *userContext, const LinkBuffer &inBuffer, const LinkBuffer &extension,
                 int &errorCode, int channelSelect);
    int OnTaskEnd(uint32_t taskId, void *userContext, int errorType, int errorCode);

    size_t taskCount() const;

private:
    LongLinkManager();
    ~LongLinkManager();
    LongLinkManager(const LongLinkManager &) = delete;
    LongLinkManager &operator=(const LongLinkManager &) = delete;

    CommTask *findTask(uint32_t taskId) const;

    mutable std::mutex m_backupMutex;
    std::vector<std::string> m_backupIpList;
    mutable std::mutex m_taskMutex;
    std::map<uint32_t, CommTask *> m_taskRegistry;
    // Held while an observer runs, so removal waits for a call in progress.
    mutable std::recursive_mutex m_observerMutex;
    std::map<uint32_t, PushObserver *> m_pushObservers;
    std::map<int, StateObserver *> m_stateObservers;
};
