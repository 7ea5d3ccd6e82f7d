#include "GlancerProfile.h"

ProgramProfile GlancerProfile::make()
{
    ProgramProfile p;
    p.programName = QStringLiteral("glancer");
    p.lockKey = QStringLiteral("glancer");
    p.roomUserType = QStringLiteral("TEA");
    p.platformUserType = QStringLiteral("TEA");
    p.qosRole = QStringLiteral("tea");
    p.launchFileName = QStringLiteral("courware.ini");
    // The daily log is named after the program file.
    p.logFileBase = QString();
    return p;
}
