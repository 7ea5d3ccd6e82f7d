/*
 * Connects the classroom screen to the process-wide AudioVideoManager. Starting or switching
 * gathers parameters from the room state, the lesson record and the device file and hands them to
 * changeChannel; the manager's signals come back through this object, with joins translated from
 * uid to user id. The lesson record and the options are shared by all instances and must be set
 * before use. Muting and leaving act on the manager's current channel, whichever instance asks.
 */
#include "ExternalCallChanncel.h"

#include "AudioVideoManager.h"
#include "ChannelParams.h"

#include "pc-common/log/DebugLog.h"
#include "platform/os/ProcessEnd.h"
#include "classroom/core/RoomState.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDebug>

namespace {
// Returns a reference to the pointer so that setLesson can assign through it. The record is not
// owned here and must stay alive while it is set.
ExternalCallChanncel::Lesson *&lessonRecord()
{
    static ExternalCallChanncel::Lesson *lesson = nullptr;
    return lesson;
}

ExternalCallChanncel::Options &options()
{
    static ExternalCallChanncel::Options kept;
    return kept;
}
} // namespace

void ExternalCallChanncel::setOptions(const Options &kept)
{
    options() = kept;
}

void ExternalCallChanncel::setLesson(Lesson *lesson)
{
    lessonRecord() = lesson;
}

ExternalCallChanncel::ExternalCallChanncel(QObject *parent)
    : QObject(parent)
{
    AudioVideoManager *manager = AudioVideoManager::getInstance();
    connect(manager, &AudioVideoManager::sigAudioVolumeIndication, this,
            &ExternalCallChanncel::sigAudioVolumeIndication);
    // The success flag is dropped: the screen's signal has no argument and fires for failure as
    // well.
    connect(manager, &AudioVideoManager::sigAisleFinish, this, &ExternalCallChanncel::sigAisleFinished);
    connect(manager, &AudioVideoManager::sigCreateClassroom, this, &ExternalCallChanncel::sigCreateClassroom);
    connect(manager, &AudioVideoManager::createRoomFail, this, &ExternalCallChanncel::createRoomFail);
    connect(manager, &AudioVideoManager::sigJoinOrLeaveRoom, this, &ExternalCallChanncel::sloJoinroom);
}

int ExternalCallChanncel::supplierNumber(const QString &supplier)
{
    if (supplier == QLatin1String("1"))
        return 1;
    if (supplier == QLatin1String("2"))
        return 2;
    // The lesson's codes and the manager's numbers part here: "3" selects entry 4, and no code
    // leads to entry 3.
    if (supplier == QLatin1String("3"))
        return 4;
    return 0;
}

int ExternalCallChanncel::roleCode(const QString &role)
{
    if (role == QLatin1String("T"))
        return 1;
    if (role == QLatin1String("L"))
        return 2;
    return 0;
}

void ExternalCallChanncel::initVideoChancel()
{
    changeChanncel();
}

void ExternalCallChanncel::changeChanncel()
{
    // Needs a record and a known supplier; otherwise it returns before touching the manager, and
    // the running channel goes on.
    Lesson *record = lessonRecord();
    TemporaryParameter *state = RoomState::current();
    AudioVideoManager *manager = AudioVideoManager::getInstance();
    if (!record) {
        qWarning() << "ExternalCallChanncel::changeChanncel no lesson record was handed in";
        return;
    }

    ChannelParams params;
    params.supplier = supplierNumber(state->m_supplier);
    if (params.supplier == 0) {
        // No service has this code: stay on the channel we have.
        qDebug() << "ExternalCallChanncel::changeChanncel unknown supplier" << state->m_supplier;
        return;
    }
    params.videoType = state->m_videoType;
    // Values assigned after this call win over whatever the record filled in; supplier and video
    // type are set before it.
    record->fillChannelParams(params);
    // Gives 1, so changeChannel decides on microphone and camera by the rights and not by its rule
    // for role 2.
    params.roleCode = roleCode(QStringLiteral("T"));
    qDebug() << "=====ccccccccccccc====";

    params.playbackDeviceName = manager->getDefaultDevicesId(QStringLiteral("player_device_name"));
    params.recordingDeviceName = manager->getDefaultDevicesId(QStringLiteral("recorder_device_name"));
    params.camera = manager->getDefaultDevicesId(QStringLiteral("carmer"));

    params.reserved = 0;
    params.mode = 1;
    manager->changeChannel(params);
}

void ExternalCallChanncel::closeAlllWidget()
{
    if (options().logsCalls)
        qDebug() << "ExternalCallChanncel::closeAlllWidget";
    closeAndEnd();
}

// The process end comes last, since the log upload and the leaving have to be done while the
// program still runs.
void ExternalCallChanncel::closeAndEnd()
{
    DebugLog::getInstance()->doUpgrade_LocalLogInfo_To_Server();
    AudioVideoManager::getInstance()->leaveCurrentChannel();
    ProcessEnd::endOwnProcess(0);
}

void ExternalCallChanncel::closeAudio(QString status)
{
    switchLocalAudio(status);
}

void ExternalCallChanncel::switchLocalAudio(const QString &status)
{
    // Only "0" closes the microphone; any other text, even an empty one, opens it. Without a
    // current channel neither has an effect.
    if (status == QLatin1String("0"))
        AudioVideoManager::getInstance()->closeLocalAudio();
    else
        AudioVideoManager::getInstance()->openLocalAudio();
}

void ExternalCallChanncel::closeVideo(QString status)
{
    switchLocalVideo(status);
}

void ExternalCallChanncel::switchLocalVideo(const QString &status)
{
    // Same rule as for the microphone: only "0" closes.
    if (status == QLatin1String("0"))
        AudioVideoManager::getInstance()->closeLocalVideo();
    else
        AudioVideoManager::getInstance()->openLocalVideo();
}

void ExternalCallChanncel::setStayInclassroom()
{
    // The program keeps running, and a later changeChanncel can enter the same supplier again.
    AudioVideoManager::getInstance()->leaveCurrentChannel();
}

void ExternalCallChanncel::sloJoinroom(uint uid, int status)
{
    if (options().logsCalls)
        qDebug() << "===sloJoinroom==" << uid << status;
    Lesson *record = lessonRecord();
    if (!record)
        return;
    QString userId;
    // The teacher is looked up first and ends the search. With relaysTeacher off, the uid is
    // looked for among the students only.
    if (options().relaysTeacher && record->teacherOfUid(uid, &userId)) {
        emit sigJoinroom(uid, userId, status);
        return;
    }
    // A uid that no student has is dropped without a signal.
    if (record->markStudentJoined(uid, &userId)) {
        emit sigJoinroom(uid, userId, status);
        qDebug() << "=====uids=====" << uid << userId << QStringLiteral("1");
    }
}
