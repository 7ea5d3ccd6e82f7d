#pragma once
#include "pc-common/log/DebugLog.h"
#include "classroom/av/ExternalCallChanncel.h"
#include "pc-common/profile/ProgramProfile.h"
#include "classroom/core/StudentData.h"

// sitinmini's own profile and the rules in which it reads its launch file and
// uploads its log, as its start-up sets them on the shared classes.
class SitinMiniProfile
{
public:
    static ProgramProfile make();

    // The room under "data", or under "data"."liveRoomDto" where the answer
    // came unchanged; the short title cleaned with "roomId".
    static StudentData::ReaderOptions launchReader();
    // The lesson id alone, each file tried twice.
    static DebugLog::UploadRules logUpload();
    // The lesson's students' channel joins only, each report logged.
    static ExternalCallChanncel::Options channel();
    // How long each upload try may take.
    static constexpr int kUploadWaitMs = 10000;
};
