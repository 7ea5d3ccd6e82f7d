#include "ProcServerProfile.h"

ProgramProfile ProcServerProfile::make()
{
    ProgramProfile p;
    p.programName = QStringLiteral("lumoPrcSvr");
    // One per user through its socket, not through a lock key; no log file,
    // no room, no usage records.
    return p;
}
