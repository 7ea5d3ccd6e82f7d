/*
 * Connects the kit to the rest of the program through one process-wide object. An outgoing task
 * goes into a registry under its kit task id, the kit calls back with that id for bytes and
 * answers, and OnTaskEnd removes and deletes it. Incoming pushes and link states are looked up by
 * number in two observer maps and delivered on the calling thread. Tasks, observers and backup
 * addresses each have their own mutex, because setters and kit callbacks run on different threads.
 */
#include "LongLinkManager.h"

#include "ClientCallBack.h"
#include "CommTask.h"
#include "platform/longlink/KitTask.h"
#include "platform/longlink/LongLinkKit.h"
#include "LongLinkPacker.h"
#include "PushObserver.h"
#include "StateObserver.h"
#include "StnCallBack.h"

using mars::stn::KitTask;
using mars::stn::LongLinkKit;

LongLinkManager *LongLinkManager::getInstance()
{
    static LongLinkManager manager;
    return &manager;
}

LongLinkManager::LongLinkManager()
{
    // The three hooks are installed before onCreate, so the kit has them from its first moment.
    LongLinkKit::setCallback(StnCallBack::instance());
    LongLinkKit::setAppCallback(ClientCallBack::instance());
    LongLinkKit::setPackerHooks(LongLinkPacker::instance());
    LongLinkKit::onCreate();
}

LongLinkManager::~LongLinkManager()
{
    // A kit still running at exit would call into a dead manager.
    LongLinkKit::onDestroy();
    // Tasks whose end was never reported are still in the registry, and this is the last chance to
    // free them.
    std::lock_guard<std::mutex> lock(m_taskMutex);
    for (auto &entry : m_taskRegistry)
        delete entry.second;
    m_taskRegistry.clear();
}

void LongLinkManager::setLongLinkAddress(const std::string &host, uint16_t port, const std::string &debugIp)
{
    LongLinkKit::setLongLinkAddress(host, std::vector<uint16_t>{port}, debugIp);
}

void LongLinkManager::setBackupIpList(const std::vector<std::string> &list)
{
    std::lock_guard<std::mutex> lock(m_backupMutex);
    m_backupIpList = list;
}

std::vector<std::string> LongLinkManager::backupIpList() const
{
    std::lock_guard<std::mutex> lock(m_backupMutex);
    // Returns a copy made under the lock, so the caller can use it while setBackupIpList replaces
    // the list.
    return m_backupIpList;
}

void LongLinkManager::setPushObserver(uint32_t cmdId, PushObserver *observer)
{
    // Both observer maps share this mutex, so registering waits for any push or status call
    // running on another thread.
    std::lock_guard<std::recursive_mutex> lock(m_observerMutex);
    if (observer)
        m_pushObservers[cmdId] = observer;
    else
        m_pushObservers.erase(cmdId);
}

void LongLinkManager::setStateObserver(int key, StateObserver *observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_observerMutex);
    if (observer)
        m_stateObservers[key] = observer;
    else
        m_stateObservers.erase(key);
}

void LongLinkManager::removePushObserver(uint32_t cmdId, PushObserver *observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_observerMutex);
    auto it = m_pushObservers.find(cmdId);
    // The pointer check protects a successor: if A was replaced by B under the same id, a late
    // removal by A leaves B registered.
    if (it != m_pushObservers.end() && it->second == observer)
        m_pushObservers.erase(it);
}

void LongLinkManager::removeStateObserver(int key, StateObserver *observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_observerMutex);
    auto it = m_stateObservers.find(key);
    if (it != m_stateObservers.end() && it->second == observer)
        m_stateObservers.erase(it);
}

void LongLinkManager::makeSureConnected()
{
    LongLinkKit::onForeground(true);
    LongLinkKit::makesureLongLinkConnected();
}

uint32_t LongLinkManager::startTask(CommTask *task)
{
    if (!task)
        return 0;
    KitTask kitTask;
    kitTask.cmdId = task->m_cmdId;
    kitTask.channelSelect = task->m_channel;
    kitTask.shortLinkHostList.push_back(task->m_host);
    kitTask.cgi = task->m_cgi;
    // The raw pointer travels with the kit task, but the callbacks here find the task by id in the
    // registry instead.
    kitTask.userContext = task;
    kitTask.sendOnly = true;
    {
        // Registered first: the kit thread may ask for the bytes at once.
        std::lock_guard<std::mutex> lock(m_taskMutex);
        // The key is the kit task's id, not the task's own m_taskId; every later lookup uses this
        // id.
        m_taskRegistry[kitTask.taskId] = task;
    }
    LongLinkKit::startTask(kitTask);
    // Read from the local kitTask, since the task itself may already have ended and been deleted
    // by now.
    return kitTask.taskId;
}

void LongLinkManager::stop()
{
    // The registry is left as it is: remaining tasks are freed by OnTaskEnd or by the destructor.
    LongLinkKit::onDestroy();
}

void LongLinkManager::OnPush(uint64_t channelId, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body,
                             const LinkBuffer &extension)
{
    // The mutex is recursive, so an observer may register or remove observers from inside its own
    // call. The iterator is not used after the call, so even removing its own entry is fine. A
    // push without an observer is dropped.
    std::lock_guard<std::recursive_mutex> lock(m_observerMutex);
    auto it = m_pushObservers.find(cmdId);
    if (it != m_pushObservers.end() && it->second)
        it->second->OnPush(channelId, cmdId, taskId, body, extension);
}

void LongLinkManager::notifyLinkStatus(int key, int status)
{
    std::lock_guard<std::recursive_mutex> lock(m_observerMutex);
    auto it = m_stateObservers.find(key);
    if (it != m_stateObservers.end() && it->second)
        it->second->OnStatus(status);
}

CommTask *LongLinkManager::findTask(uint32_t taskId) const
{
    // The lock covers the lookup only; the returned pointer is valid until OnTaskEnd runs for the
    // same id.
    std::lock_guard<std::mutex> lock(m_taskMutex);
    auto it = m_taskRegistry.find(taskId);
    return it == m_taskRegistry.end() ? nullptr : it->second;
}

bool LongLinkManager::Req2Buf(uint32_t taskId, void *userContext, LinkBuffer &outBuffer, LinkBuffer &extension,
                              int &errorCode, int channelSelect)
{
    CommTask *task = findTask(taskId);
    if (!task)
        return false;
    return task->Req2Buf(taskId, userContext, outBuffer, extension, errorCode, channelSelect);
}

int LongLinkManager::Buf2Resp(uint32_t taskId, void *userContext, const LinkBuffer &inBuffer,
                              const LinkBuffer &extension, int &errorCode, int channelSelect)
{
    CommTask *task = findTask(taskId);
    if (!task)
        return -1;
    return task->Buf2Resp(taskId, userContext, inBuffer, extension, errorCode, channelSelect);
}

int LongLinkManager::OnTaskEnd(uint32_t taskId, void *, int, int)
{
    CommTask *task = nullptr;
    {
        // The entry leaves the registry under the lock and the task is deleted after it is
        // released. A repeated or unknown id finds nothing, and deleting null does nothing.
        std::lock_guard<std::mutex> lock(m_taskMutex);
        auto it = m_taskRegistry.find(taskId);
        if (it != m_taskRegistry.end()) {
            task = it->second;
            m_taskRegistry.erase(it);
        }
    }
    delete task;
    return 0;
}

size_t LongLinkManager::taskCount() const
{
    std::lock_guard<std::mutex> lock(m_taskMutex);
    return m_taskRegistry.size();
}
