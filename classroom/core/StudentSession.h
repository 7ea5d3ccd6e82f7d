#pragma once
#include "SocketHandlerSession.h"

// groupdesk's message-engine session, read from its lesson record and
// run-time parameters once the launch file has been read.
class StudentSession
{
public:
    static SocketHandlerSession read();
};
