#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mars {
namespace stn {

// One unit of work handed to the kit. Its id comes from the kit's own counter
// at construction and is never 0 (push) or 0xFFFFFFFF (noop).
struct KitTask
{
    enum Channel { ShortLink = 1, LongLink = 2, BothLinks = 3 };
    enum ErrorType { ErrorOk = 0, ErrorTimeout = 1, ErrorNetwork = 2, ErrorLocal = 3, ErrorCanceled = 4 };

    KitTask();

    uint32_t taskId;
    int channelSelect = BothLinks;
    uint32_t cmdId = 0;
    std::string cgi;
    std::vector<std::string> shortLinkHostList;
    void *userContext = nullptr;
    // Ends as soon as its bytes are written instead of waiting for an answer.
    bool sendOnly = false;

    static uint32_t nextTaskId();
};

} // namespace stn
} // namespace mars
