#pragma once
#include "pc-common/profile/ProgramProfile.h"

// The courseware previewer's names: it takes part as the lesson's teacher.
class GlancerProfile
{
public:
    static ProgramProfile make();
};
