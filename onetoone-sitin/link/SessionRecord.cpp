/*
 * Holds one program-wide record pointer; handing in null returns to the launch record, and a
 * handed-in record stays the caller's to keep alive.
 */
#include "SessionRecord.h"

#include "LaunchRecord.h"

namespace onetoone_sitin {

namespace {
SessionRecord *&handedIn()
{
    static SessionRecord *record = nullptr;
    return record;
}
} // namespace

void SessionRecord::setCurrent(SessionRecord *record)
{
    handedIn() = record;
}

SessionRecord *SessionRecord::current()
{
    if (handedIn())
        return handedIn();
    static LaunchRecord fallback;
    return &fallback;
}

} // namespace onetoone_sitin
