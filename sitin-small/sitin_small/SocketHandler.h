#pragma once
#include "classroom/core/SocketHandler.h"

#include "classroom/services/LuMiniLessonManager.h"

namespace sitin_small {

// The observer's message engine: the small-group engine run with the sit-in's
// rules. The board creates it as its child; the link, the lesson values and
// the two services it calls (cloud-disk file details, the end of the process)
// come with it.
class SocketHandler : public ::SocketHandler
{
    Q_OBJECT
public:
    // The sit-in's rules; the history port from "[SitIn] historyPort" (5251).
    static SocketHandlerProfile sitInProfile();

    // transport null: the long link to the lesson's server.
    explicit SocketHandler(QObject *parent, MessageTransport *transport = nullptr, const Timing &timing = Timing());

    // The observer's answer carries no name.
    QString sendResponder(int type, int time);

private:
    LuMiniLessonManager m_miniLesson;
};

} // namespace sitin_small
