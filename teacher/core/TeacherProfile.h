#pragma once
#include "ProgramProfile.h"

// grouplead's own profile, as its start-up sets it.
class TeacherProfile
{
public:
    static ProgramProfile make();
};
