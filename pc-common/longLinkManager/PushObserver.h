#pragma once
#include <cstdint>

class LinkBuffer;

// Hears server pushes of one command id. Called on the kit's thread: hand the
// work to the GUI thread yourself.
class PushObserver
{
public:
    virtual void OnPush(uint64_t channelId, uint32_t cmdId, uint32_t taskId, const LinkBuffer &body,
                        const LinkBuffer &extension) = 0;

protected:
    ~PushObserver() = default;
};
