/*
 * Resolves the record in use: the one handed in last, else one StudentRecord built on first need
 * and kept.
 */
#include "EngineRecord.h"

#include "StudentRecord.h"

namespace {
EngineRecord *&handedIn()
{
    static EngineRecord *record = nullptr;
    return record;
}
} // namespace

void EngineRecord::setCurrent(EngineRecord *record)
{
    handedIn() = record;
}

EngineRecord *EngineRecord::current()
{
    if (handedIn())
        return handedIn();
    static StudentRecord fallback;
    return &fallback;
}
