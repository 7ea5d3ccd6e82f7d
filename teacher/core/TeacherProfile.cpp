/*
 * Fills a profile with grouplead's fixed texts and returns it by value; it installs nothing
 * itself, so making it current is left to the caller.
 */
#include "TeacherProfile.h"

ProgramProfile TeacherProfile::make()
{
    ProgramProfile p;
    p.programName = QStringLiteral("grouplead");
    p.lockKey = QStringLiteral("grouplead");
    p.roomUserType = QStringLiteral("TEA");
    p.platformUserType = QStringLiteral("TEA");
    p.qosRole = QStringLiteral("tea");
    p.launchFileName = QStringLiteral("miniTemp.ini");
    p.logFileBase = QStringLiteral("grouplead");
    p.usageCompany = QStringLiteral("LUMO");
    p.usageBusiness = QStringLiteral("rurUreze_2");
    return p;
}
