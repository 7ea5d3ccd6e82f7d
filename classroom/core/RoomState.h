#pragma once

class TemporaryParameter;

// The room state that the shared classroom classes read and write during a
// lesson (class started, link name, courseware pages, pending requests). The
// program's start-up hands in its own object; while none is handed in, the
// classes work on a blank state of their own, so no program's state is
// reached behind its back. GUI thread only.
class RoomState
{
public:
    static void setCurrent(TemporaryParameter *state);
    // Never null.
    static TemporaryParameter *current();
};
