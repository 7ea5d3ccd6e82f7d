#pragma once
#include "SocketHandlerSession.h"

// The message-engine session of a small-group student classroom, read from
// its lesson record and the room state handed in (RoomState::current()) once
// the launch file has been read; the user type comes from the running
// program's profile.
class StudentSession
{
public:
    static SocketHandlerSession read();
};
