#include "PlayerProfile.h"

ProgramProfile PlayerProfile::make()
{
    ProgramProfile p;
    p.programName = QStringLiteral("rewinder");
    p.lockKey = QStringLiteral("rewinder");
    p.roomUserType = QStringLiteral("TEA");
    p.platformUserType = QStringLiteral("TEA");
    // The daily log is named after the program file.
    p.logFileBase = QString();
    return p;
}
