#pragma once
#include "pc-common/profile/ProgramProfile.h"

// The process server's profile: it has a name and nothing of a classroom.
class ProcServerProfile
{
public:
    static ProgramProfile make();
};
