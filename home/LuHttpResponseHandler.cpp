/*
 * Hands an answer to its callback, removed from the table before it runs.
 */
#include "LuHttpResponseHandler.h"

bool LuHttpResponseHandler::onHttpResponse(int requestId, const QString &answer)
{
    const auto callback = m_pendingCallbacks.take(requestId);
    if (!callback)
        return false;
    callback(answer);
    return true;
}
