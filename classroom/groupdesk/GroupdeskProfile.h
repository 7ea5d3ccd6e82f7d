#pragma once
#include "pc-common/profile/ProgramProfile.h"

// groupdesk's own profile, as its start-up sets it.
class GroupdeskProfile
{
public:
    static ProgramProfile make();
};
