#include "ProgramProfile.h"

#include "ProgramPath.h"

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
