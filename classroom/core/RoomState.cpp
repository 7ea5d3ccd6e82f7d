/*
 * Keeps one process-wide pointer to the room state and falls back to
 * TemporaryParameter::gestance() while that pointer is null.
 */
#include "RoomState.h"

#include "TemporaryParameter.h"

namespace {
TemporaryParameter *&handedIn()
{
    static TemporaryParameter *state = nullptr;
    return state;
}
} // namespace

void RoomState::setCurrent(TemporaryParameter *state)
{
    handedIn() = state;
}

TemporaryParameter *RoomState::current()
{
    if (handedIn())
        return handedIn();
    return TemporaryParameter::gestance();
}
