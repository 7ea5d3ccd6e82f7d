#pragma once
#include "pc-common/profile/ProgramProfile.h"

// rewinder's own profile, as its start-up sets it.
class PlayerProfile
{
public:
    static ProgramProfile make();
};
