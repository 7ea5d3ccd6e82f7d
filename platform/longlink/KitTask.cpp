/*
 * Numbers tasks from one atomic counter shared by all threads, so ids repeat only after 32 bits
 * wrap.
 */
#include "KitTask.h"

#include <atomic>

namespace mars {
namespace stn {

KitTask::KitTask() : taskId(nextTaskId()) {}

uint32_t KitTask::nextTaskId()
{
    static std::atomic<uint32_t> counter{1};
    for (;;) {
        const uint32_t id = counter.fetch_add(1);
        // At the wrap, 0xFFFFFFFF and then 0 are drawn and skipped, and 1 comes next.
        if (id != 0 && id != 0xFFFFFFFFu)
            return id;
    }
}

} // namespace stn
} // namespace mars
