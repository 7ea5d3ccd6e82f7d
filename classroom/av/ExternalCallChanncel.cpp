#include "ExternalCallChanncel.h"

#include "AudioVideoManager.h"

#include <DebugLog.h>
#include <ProcessEnd.h>
#include <StudentData.h>
#include <TemporaryParameter.h>

#include <QDebug>

ExternalCallChanncel::ExternalCallChanncel(QObject *parent)
    : QObject(parent)
{
    AudioVideoManager *manager = AudioVideoManager::getInstance();
    connect(manager, &AudioVideoManager::sigAudioVolumeIndication, this,
            &ExternalCallChanncel::sigAudioVolumeIndication);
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
    StudentData *record = StudentData::gestance();
    TemporaryParameter *state = TemporaryParameter::gestance();
    AudioVideoManager *manager = AudioVideoManager::getInstance();

    ChannelParams params;
    params.supplier = supplierNumber(state->m_supplier);
    if (params.supplier == 0) {
        // No service has this code: stay on the channel we have.
        qDebug() << "ExternalCallChanncel::changeChanncel unknown supplier" << state->m_supplier;
        return;
    }
    params.videoType = state->m_videoType;
    params.microphoneRight = record->getUserAvRight(record->m_self.userId);
    params.cameraPermission = record->m_cameraAllowed;
    params.roleCode = roleCode(QStringLiteral("T"));
    qDebug() << "=====ccccccccccccc====";

    params.playbackDeviceName = manager->getDefaultDevicesId(QStringLiteral("player_device_name"));
    params.recordingDeviceName = manager->getDefaultDevicesId(QStringLiteral("recorder_device_name"));
    params.camera = manager->getDefaultDevicesId(QStringLiteral("carmer"));

    params.userId = record->m_agoraUid;
    params.roomId = record->m_lessonId;
    params.apiVersion = record->m_apiVersion;
    params.appVersion = record->m_appVersion;
    params.token = record->m_token;
    params.appPath = record->m_appPath;
    params.appName = record->m_appName;
    params.channelLogPath = &record->m_channelLogPath;
    params.avRights = &record->m_avRights;
    params.reserved = 0;
    params.channelKey = record->m_channelKey;
    params.channelName = record->m_channelName;
    params.mode = 1;
    manager->changeChannel(params);
}

void ExternalCallChanncel::closeAlllWidget()
{
    DebugLog::getInstance()->doUpgrade_LocalLogInfo_To_Server();
    AudioVideoManager::getInstance()->leaveCurrentChannel();
    ProcessEnd::endOwnProcess(0);
}

void ExternalCallChanncel::closeAudio(QString status)
{
    if (status == QLatin1String("0"))
        AudioVideoManager::getInstance()->closeLocalAudio();
    else
        AudioVideoManager::getInstance()->openLocalAudio();
}

void ExternalCallChanncel::closeVideo(QString status)
{
    if (status == QLatin1String("0"))
        AudioVideoManager::getInstance()->closeLocalVideo();
    else
        AudioVideoManager::getInstance()->openLocalVideo();
}

void ExternalCallChanncel::setStayInclassroom()
{
    AudioVideoManager::getInstance()->leaveCurrentChannel();
}

void ExternalCallChanncel::sloJoinroom(uint uid, int status)
{
    StudentData *record = StudentData::gestance();
    if (uid == uint(record->m_teacher.uid)) {
        emit sigJoinroom(uid, record->m_teacher.userId, status);
        return;
    }
    for (Student &student : record->m_student) {
        if (uint(student.uid) != uid)
            continue;
        student.avJoined = QStringLiteral("1");
        record->addUserInRoom(student.userId);
        emit sigJoinroom(uid, student.userId, status);
        qDebug() << "=====uids=====" << uid << student.userId << student.avJoined;
        return;
    }
}
