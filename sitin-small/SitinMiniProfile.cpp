#include "SitinMiniProfile.h"

ProgramProfile SitinMiniProfile::make()
{
    ProgramProfile p;
    p.programName = QStringLiteral("sitinmini");
    p.lockKey = QStringLiteral("sitinmini");
    p.roomUserType = QStringLiteral("STU");
    p.platformUserType = QStringLiteral("STU");
    // The home application writes this name for the sit-in.
    p.launchFileName = QStringLiteral("MiniStuTempAttend.ini");
    // The daily log is named after the program file; no usage or quality records.
    return p;
}

StudentData::ReaderOptions SitinMiniProfile::launchReader()
{
    StudentData::ReaderOptions options;
    options.titleIdKey = QStringLiteral("roomId");
    options.nestedRoomKey = QStringLiteral("liveRoomDto");
    options.minutesAtLeastZero = true;
    return options;
}

DebugLog::UploadRules SitinMiniProfile::logUpload()
{
    DebugLog::UploadRules rules;
    rules.userNameInLessonId = false;
    rules.triesPerFile = 2;
    return rules;
}

ExternalCallChanncel::Options SitinMiniProfile::channel()
{
    ExternalCallChanncel::Options options;
    options.relaysTeacher = false;
    options.logsCalls = true;
    return options;
}
