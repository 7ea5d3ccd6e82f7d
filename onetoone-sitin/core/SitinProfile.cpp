/*
 * Fills a profile with the fixed texts of this classroom; the role is "audit" for the room and the
 * qos field but "TEA" for platform requests, so the role fields cannot be swapped.
 */
#include "SitinProfile.h"

namespace onetoone_sitin {

ProgramProfile SitinProfile::make()
{
    ProgramProfile p;
    p.programName = QStringLiteral("sitinroom");
    p.lockKey = QStringLiteral("sitinroom");
    p.roomUserType = QStringLiteral("audit");
    // The role text of the homework and cloud-class requests.
    p.platformUserType = QStringLiteral("TEA");
    p.qosRole = QStringLiteral("audit");
    p.launchFileName = QStringLiteral("stutempattend.ini");
    p.logFileBase = QString();
    p.usageCompany = QStringLiteral("LUMO");
    p.usageBusiness = QStringLiteral("rurUreze_2");
    return p;
}

} // namespace onetoone_sitin
