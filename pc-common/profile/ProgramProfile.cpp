#include "ProgramProfile.h"

#include "platform/os/ProgramPath.h"

namespace {
// Assigned in place: readers may hold references to its texts.
ProgramProfile &storage()
{
    static ProgramProfile profile;
    return profile;
}
} // namespace

QString ProgramProfile::logBase() const
{
    return logFileBase.isEmpty() ? ProgramPath::fileName() : logFileBase;
}

const ProgramProfile &ProgramProfile::current()
{
    return storage();
}

void ProgramProfile::setCurrent(const ProgramProfile &profile)
{
    storage() = profile;
}
