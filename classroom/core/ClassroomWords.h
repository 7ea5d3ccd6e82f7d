/*
 * Holds the literal names that classroom messages are made of: envelope keys, command names,
 * content keys and a few fixed values. CompactMessage writes messages with the envelope keys, and
 * CoursewarePageStore uses the two courseware words to translate between list ids and message ids.
 * Spelling and case are part of the message format, so changing a text here changes what is sent
 * and what is recognised. Apart from userTypeValue, the entries are compile-time Latin-1 views; a
 * QString is built only where one is needed.
 */
#pragma once
#include "pc-common/profile/ProgramProfile.h"

#include "Latin1Literal.h"

// The fixed texts of the classroom messages, shared by the message engine and
// whoever builds or reads those messages.
class ClassroomWords
{
public:
    // Envelope and acknowledgement.
    static constexpr QLatin1String keySn{"sn"_L1};
    // CompactMessage::build() writes the number 1 under this key, and buildAck() has the same pair
    // spelled out in its fixed text, so the two must change together.
    static constexpr QLatin1String keyV{"v"_L1};
    // QJsonObject sorts its keys, so this one comes first in a built message, followed by content,
    // lid, sn, uid and v, whatever the order of insertion.
    static constexpr QLatin1String keyCmd{"cmd"_L1};
    // Written as decimal text, not as a JSON number: an unsigned 64-bit id can exceed 2^53, where
    // a double no longer holds every integer.
    static constexpr QLatin1String keyLid{"lid"_L1};
    static constexpr QLatin1String keyUid{"uid"_L1};
    // CompactMessage::build() omits this member for an empty object, so a reader has to accept a
    // message without it.
    static constexpr QLatin1String keyContent{"content"_L1};
    // Listed with the keys but used as a value: it is the command name that an acknowledgement
    // carries under cmd.
    static constexpr QLatin1String keyAck{"ack"_L1};
    // Stands in the content of an acknowledgement next to a second sn. The outer sn numbers the
    // acknowledgement itself, the inner one names the message being acknowledged.
    static constexpr QLatin1String keyRwnd{"rwnd"_L1};
    static constexpr QLatin1String keyTs{"ts"_L1};

    // Commands.
    static constexpr QLatin1String cmdTrail{"trail"_L1};
    static constexpr QLatin1String cmdPoint{"point"_L1};
    static constexpr QLatin1String cmdDoc{"doc"_L1};
    static constexpr QLatin1String cmdAv{"av"_L1};
    static constexpr QLatin1String cmdPage{"page"_L1};
    static constexpr QLatin1String cmdAuth{"auth"_L1};
    static constexpr QLatin1String cmdMuteAll{"muteAll"_L1};
    static constexpr QLatin1String cmdZoom{"zoom"_L1};
    static constexpr QLatin1String cmdOperation{"operation"_L1};
    static constexpr QLatin1String cmdReward{"reward"_L1};
    static constexpr QLatin1String cmdRoll{"roll"_L1};
    static constexpr QLatin1String cmdResponder{"responder"_L1};
    static constexpr QLatin1String cmdTimer{"timer"_L1};
    static constexpr QLatin1String cmdStartClass{"startClass"_L1};
    static constexpr QLatin1String cmdPlayAnimation{"playAnimation"_L1};
    static constexpr QLatin1String cmdEnterRoom{"enterRoom"_L1};
    static constexpr QLatin1String cmdEnterFailed{"enterFailed"_L1};
    static constexpr QLatin1String cmdKickOut{"kickOut"_L1};
    static constexpr QLatin1String cmdFinish{"finish"_L1};
    static constexpr QLatin1String cmdUsersStatus{"usersStatus"_L1};
    static constexpr QLatin1String cmdExitRoom{"exitRoom"_L1};
    static constexpr QLatin1String cmdHb{"hb"_L1};
    static constexpr QLatin1String cmdSynFin{"synFin"_L1};
    static constexpr QLatin1String cmdSynMn{"synMn"_L1};

    // Room entry content and its values.
    static constexpr QLatin1String entryTk{"tk"_L1};
    static constexpr QLatin1String entryAppVersion{"appVersion"_L1};
    static constexpr QLatin1String entrySysInfo{"sysInfo"_L1};
    static constexpr QLatin1String entryDeviceInfo{"deviceInfo"_L1};
    static constexpr QLatin1String entryNetType{"netType"_L1};
    static constexpr QLatin1String entryPlat{"plat"_L1};
    static constexpr QLatin1String entryUserType{"userType"_L1};
    static constexpr QLatin1String platValue{"S"_L1};
    // The running program's own user type, from the profile its main sets.
    static inline const QString &userTypeValue = ProgramProfile::current().roomUserType;

    // Content of the class commands.
    static constexpr QLatin1String contentFlag{"flag"_L1};
    static constexpr QLatin1String contentPath{"path"_L1};
    static constexpr QLatin1String contentSuffix{"suffix"_L1};
    static constexpr QLatin1String contentUp{"up"_L1};
    static constexpr QLatin1String contentAudio{"audio"_L1};
    static constexpr QLatin1String contentVideo{"video"_L1};
    // In a message the blank courseware has the id 000000, while the page lists know it as
    // DEFAULT; CoursewarePageStore::listId() and wireId() convert between the two.
    static constexpr QLatin1String contentDockId{"dockId"_L1};
    static constexpr QLatin1String contentPageNo{"pageNo"_L1};
    static constexpr QLatin1String contentTotalNum{"totalNum"_L1};
    static constexpr QLatin1String contentDocType{"docType"_L1};
    static constexpr QLatin1String contentH5Url{"h5Url"_L1};
    static constexpr QLatin1String contentUrls{"urls"_L1};
    static constexpr QLatin1String contentPageId{"pageId"_L1};
    static constexpr QLatin1String contentStep{"step"_L1};
    static constexpr QLatin1String contentType{"type"_L1};
    static constexpr QLatin1String contentX{"x"_L1};
    static constexpr QLatin1String contentY{"y"_L1};
    static constexpr QLatin1String contentOffsetX{"offsetX"_L1};
    static constexpr QLatin1String contentOffsetY{"offsetY"_L1};
    static constexpr QLatin1String contentRatio{"ratio"_L1};
    static constexpr QLatin1String contentRet{"ret"_L1};
    static constexpr QLatin1String contentTime{"time"_L1};
    static constexpr QLatin1String contentName{"name"_L1};
    static constexpr QLatin1String contentIsOnline{"isOnline"_L1};

    // History synchronisation.
    static constexpr QLatin1String syncCode{"code"_L1};
    static constexpr QLatin1String syncData{"data"_L1};
    static constexpr QLatin1String syncMsgs{"msgs"_L1};
    static constexpr QLatin1String syncMn{"mn"_L1};
    static constexpr QLatin1String syncIsAlreadyClass{"isAlreadyClass"_L1};
    static constexpr QLatin1String syncIsHavingClass{"isHavingClass"_L1};
    static constexpr QLatin1String syncIncludeSelf{"includeSelf"_L1};

    // Courseware.
    static constexpr QLatin1String coursewareDefault{"DEFAULT"_L1};
    // A courseware id that stands for the default entry.
    static constexpr QLatin1String coursewareDefaultId{"000000"_L1};
};
