#include "GroupdeskProfile.h"

ProgramProfile GroupdeskProfile::make()
{
    ProgramProfile p;
    p.programName = QStringLiteral("groupdesk");
    // Shared with the one-to-one student classroom on purpose: the two exclude each other.
    p.lockKey = QStringLiteral("duopupil");
    p.roomUserType = QStringLiteral("STU");
    // The platform's services and the usage records know this program by the constant "TEA".
    p.platformUserType = QStringLiteral("TEA");
    p.qosRole = QStringLiteral("stu");
    p.launchFileName = QStringLiteral("miniStuTemp.ini");
    // The daily log is named after the program file.
    p.logFileBase = QString();
    p.usageCompany = QStringLiteral("LUMO");
    p.usageBusiness = QStringLiteral("rurUreze_2");
    return p;
}
