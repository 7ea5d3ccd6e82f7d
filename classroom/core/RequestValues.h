#pragma once
#include "pc-common/profile/ProgramProfile.h"

#include <QString>

// Process-wide request values shared by the HTTP client, the services and the
// message engine. Plain values without a lock: GUI thread only.
class RequestValues
{
public:
    static QString &apiVersion();     // starts as "2.5"
    static QString &appVersion();     // starts as "2.4.001"
    static QString &token();          // secret: never log it
    static QString &currentUserId();
    static QString &liveroomId();     // starts as the placeholder id of lumo.ini
    // The program's user type of platform requests (its profile).
    static QString userType() { return ProgramProfile::current().platformUserType; }
    static QString &miniUrl();        // mini platform base, full URL prefix
    static QString &miniH5();         // mini H5 base, full URL prefix
};
