#pragma once
#include "pc-common/profile/ProgramProfile.h"

// Names and identity of the home application `lumopelk`.
class HomeProfile
{
public:
    static ProgramProfile make();
};
