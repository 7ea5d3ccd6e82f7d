#pragma once

class TemporaryParameter;

// The room state that the shared classroom classes read and write during a
// lesson (class started, link name, courseware pages, pending requests). The
// program's start-up hands in its own object; while none is handed in, they
// work on the process's classroom state, which the programs built on the
// classroom's records share. GUI thread only.
class RoomState
{
public:
    static void setCurrent(TemporaryParameter *state);
    // Never null.
    static TemporaryParameter *current();
};
