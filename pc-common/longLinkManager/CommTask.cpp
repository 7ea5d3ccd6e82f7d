/*
 * Supplies the default fields and request bytes of an outgoing message: the constructor draws a
 * number from an atomic counter, and Req2Buf copies the body out when asked.
 */
#include "CommTask.h"

#include "platform/longlink/LinkBuffer.h"

#include <atomic>

const char *const CommTask::kCgi = "flow/windows";

CommTask::CommTask() : m_taskId(nextTaskNumber()), m_cgi(kCgi) {}

uint32_t CommTask::nextTaskNumber()
{
    static std::atomic<uint32_t> counter{0};
    // fetch_add returns the old value, so concurrent callers get distinct numbers until the
    // counter wraps.
    return counter.fetch_add(1);
}

bool CommTask::Req2Buf(uint32_t, void *, LinkBuffer &outBuffer, LinkBuffer &, int &, int)
{
    if (!m_body.empty()) {
        outBuffer.allocWrite(m_body.size());
        outBuffer.write(m_body.data(), m_body.size());
    }
    return true;
}

int CommTask::Buf2Resp(uint32_t, void *, const LinkBuffer &, const LinkBuffer &, int &, int)
{
    return 0;
}
