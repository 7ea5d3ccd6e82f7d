#pragma once
#include "pc-common/profile/ProgramProfile.h"

namespace onetoone_sitin {

// The names and role texts of the one-to-one sit-in classroom.
class SitinProfile
{
public:
    static ProgramProfile make();
};

} // namespace onetoone_sitin
