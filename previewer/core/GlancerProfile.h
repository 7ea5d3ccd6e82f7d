#pragma once
#include "ProgramProfile.h"

// The courseware previewer's names: it takes part as the lesson's teacher.
class GlancerProfile
{
public:
    static ProgramProfile make();
};
