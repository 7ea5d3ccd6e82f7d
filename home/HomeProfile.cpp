/*
 * Builds the home application's ProgramProfile afresh on each call; fields not assigned here keep
 * the defaults of ProgramProfile.
 */
#include "HomeProfile.h"

ProgramProfile HomeProfile::make()
{
    ProgramProfile p;
    p.programName = QStringLiteral("lumopelk");
    p.lockKey = QStringLiteral("lumopkStudent");
    p.roomUserType = QStringLiteral("STU");
    p.platformUserType = QStringLiteral("STU");
    p.qosRole = QStringLiteral("stu");
    p.usageCompany = QStringLiteral("LUMO");
    p.usageBusiness = QStringLiteral("rurUreze_2");
    // The daily log takes the program's file name.
    return p;
}
