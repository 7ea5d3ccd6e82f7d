#pragma once
#include "ProgramProfile.h"

#include <QLatin1String>

// The fixed texts of the classroom messages, shared by the message engine and
// whoever builds or reads those messages.
class ClassroomWords
{
public:
    // Envelope and acknowledgement.
    static constexpr QLatin1String keySn{"sn"};
    static constexpr QLatin1String keyV{"v"};
    static constexpr QLatin1String keyCmd{"cmd"};
    static constexpr QLatin1String keyLid{"lid"};
    static constexpr QLatin1String keyUid{"uid"};
    static constexpr QLatin1String keyContent{"content"};
    static constexpr QLatin1String keyAck{"ack"};
    static constexpr QLatin1String keyRwnd{"rwnd"};
    static constexpr QLatin1String keyTs{"ts"};

    // Commands.
    static constexpr QLatin1String cmdTrail{"trail"};
    static constexpr QLatin1String cmdPoint{"point"};
    static constexpr QLatin1String cmdDoc{"doc"};
    static constexpr QLatin1String cmdAv{"av"};
    static constexpr QLatin1String cmdPage{"page"};
    static constexpr QLatin1String cmdAuth{"auth"};
    static constexpr QLatin1String cmdMuteAll{"muteAll"};
    static constexpr QLatin1String cmdZoom{"zoom"};
    static constexpr QLatin1String cmdOperation{"operation"};
    static constexpr QLatin1String cmdReward{"reward"};
    static constexpr QLatin1String cmdRoll{"roll"};
    static constexpr QLatin1String cmdResponder{"responder"};
    static constexpr QLatin1String cmdTimer{"timer"};
    static constexpr QLatin1String cmdStartClass{"startClass"};
    static constexpr QLatin1String cmdPlayAnimation{"playAnimation"};
    static constexpr QLatin1String cmdEnterRoom{"enterRoom"};
    static constexpr QLatin1String cmdEnterFailed{"enterFailed"};
    static constexpr QLatin1String cmdKickOut{"kickOut"};
    static constexpr QLatin1String cmdFinish{"finish"};
    static constexpr QLatin1String cmdUsersStatus{"usersStatus"};
    static constexpr QLatin1String cmdExitRoom{"exitRoom"};
    static constexpr QLatin1String cmdHb{"hb"};
    static constexpr QLatin1String cmdSynFin{"synFin"};
    static constexpr QLatin1String cmdSynMn{"synMn"};

    // Room entry content and its values.
    static constexpr QLatin1String entryTk{"tk"};
    static constexpr QLatin1String entryAppVersion{"appVersion"};
    static constexpr QLatin1String entrySysInfo{"sysInfo"};
    static constexpr QLatin1String entryDeviceInfo{"deviceInfo"};
    static constexpr QLatin1String entryNetType{"netType"};
    static constexpr QLatin1String entryPlat{"plat"};
    static constexpr QLatin1String entryUserType{"userType"};
    static constexpr QLatin1String platValue{"S"};
    // The running program's own user type, from the profile its main sets.
    static inline const QString &userTypeValue = ProgramProfile::current().roomUserType;

    // Content of the class commands.
    static constexpr QLatin1String contentFlag{"flag"};
    static constexpr QLatin1String contentPath{"path"};
    static constexpr QLatin1String contentSuffix{"suffix"};
    static constexpr QLatin1String contentUp{"up"};
    static constexpr QLatin1String contentAudio{"audio"};
    static constexpr QLatin1String contentVideo{"video"};
    static constexpr QLatin1String contentDockId{"dockId"};
    static constexpr QLatin1String contentPageNo{"pageNo"};
    static constexpr QLatin1String contentTotalNum{"totalNum"};
    static constexpr QLatin1String contentDocType{"docType"};
    static constexpr QLatin1String contentH5Url{"h5Url"};
    static constexpr QLatin1String contentUrls{"urls"};
    static constexpr QLatin1String contentPageId{"pageId"};
    static constexpr QLatin1String contentStep{"step"};
    static constexpr QLatin1String contentType{"type"};
    static constexpr QLatin1String contentX{"x"};
    static constexpr QLatin1String contentY{"y"};
    static constexpr QLatin1String contentOffsetX{"offsetX"};
    static constexpr QLatin1String contentOffsetY{"offsetY"};
    static constexpr QLatin1String contentRatio{"ratio"};
    static constexpr QLatin1String contentRet{"ret"};
    static constexpr QLatin1String contentTime{"time"};
    static constexpr QLatin1String contentName{"name"};
    static constexpr QLatin1String contentIsOnline{"isOnline"};

    // History synchronisation.
    static constexpr QLatin1String syncCode{"code"};
    static constexpr QLatin1String syncData{"data"};
    static constexpr QLatin1String syncMsgs{"msgs"};
    static constexpr QLatin1String syncMn{"mn"};
    static constexpr QLatin1String syncIsAlreadyClass{"isAlreadyClass"};
    static constexpr QLatin1String syncIsHavingClass{"isHavingClass"};
    static constexpr QLatin1String syncIncludeSelf{"includeSelf"};

    // Courseware.
    static constexpr QLatin1String coursewareDefault{"DEFAULT"};
    // A courseware id that stands for the default entry.
    static constexpr QLatin1String coursewareDefaultId{"000000"};
};
