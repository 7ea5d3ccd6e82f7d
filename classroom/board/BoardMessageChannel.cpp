/*
 * Forwards board texts to the engine; without an engine the tap is not called either.
 */
#include "BoardMessageChannel.h"

#include "classroom/core/SocketHandler.h"

bool BoardMessageChannel::send(const QString &text, bool append, bool redraw) const
{
    if (!m_engine)
        return false;
    if (m_tap)
        m_tap(text, append, redraw);
    m_engine->sendLocalMessage(text, append, redraw);
    return true;
}
