/*
 * Calls the accessor afresh for each current(), so a caller holds a snapshot, not a live view.
 */
#include "LessonValues.h"

namespace {
LessonValues::Accessor &accessor()
{
    static LessonValues::Accessor a;
    return a;
}
} // namespace

void LessonValues::setAccessor(const Accessor &a)
{
    accessor() = a;
}

LessonValues LessonValues::current()
{
    return accessor() ? accessor()() : LessonValues();
}
