#include "DuopupilProfile.h"

ProgramProfile DuopupilProfile::make()
{
    ProgramProfile p;
    p.programName = QStringLiteral("duopupil");
    // groupdesk holds the same key: a student runs one classroom at a time.
    p.lockKey = QStringLiteral("duopupil");
    p.roomUserType = QStringLiteral("STU");
    p.platformUserType = QStringLiteral("STU");
    p.qosRole = QStringLiteral("stu");
    p.launchFileName = QStringLiteral("stutemp.ini");
    p.logFileBase = QStringLiteral("duopupil");
    p.usageCompany = QStringLiteral("LUMO");
    p.usageBusiness = QString();
    return p;
}
