#pragma once
#include "pc-common/profile/ProgramProfile.h"

// duopupil's own profile, as its start-up sets it.
class DuopupilProfile
{
public:
    static ProgramProfile make();
};
