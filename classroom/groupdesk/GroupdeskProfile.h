#pragma once
#include "ProgramProfile.h"

// groupdesk's own profile, as its start-up sets it.
class GroupdeskProfile
{
public:
    static ProgramProfile make();
};
