#pragma once
#include "pc-common/profile/ProgramProfile.h"

// grouplead's own profile, as its start-up sets it.
class TeacherProfile
{
public:
    static ProgramProfile make();
};
