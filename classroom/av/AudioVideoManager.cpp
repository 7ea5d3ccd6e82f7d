/*
 * Runs at most one audio/video channel at a time for the whole process. A change leaves the
 * running channel, looks the new one up in a table of accessors, connects its signals to this
 * object, then initialises it, enters it and sets microphone and camera from the rights. The
 * channel's signals are passed on under the same names, and success or failure of entering goes
 * out a second time as sigAisleFinish. The local media calls go straight to the current channel
 * and do nothing while there is none.
 */
#include "AudioVideoManager.h"

#include "AudioVideoBase.h"
#include "DeviceChoiceFile.h"
#include "VideoRender.h"

#include <QDebug>
#include <QMap>

namespace {

struct ChannelEntry
{
    // Empty until setChannelAccessor fills it; changeChannel tests for that before calling.
    AudioVideoManager::ChannelAccessor accessor;
    const char *logLine;
};

// Every service's channel comes from the program, which picks the ones it links.
QMap<int, ChannelEntry> &channelTable()
{
    // Built on first use, so accessors can be registered at any point of the program's start. The
    // keys are fixed here: setChannelAccessor fills in an entry but adds none.
    static QMap<int, ChannelEntry> table{
        {1, {nullptr, "==== curChannel = CHANNEL_A ===="}},
        {2, {nullptr, "==== curChannel = CHANNEL_B ===="}},
        {3, {nullptr, "==== curChannel = CHANNEL_B2 ===="}},
        {4, {nullptr, "==== curChannel = CHANNEL_C ===="}},
    };
    return table;
}

// The student classroom's tiles show this manager's frames wherever it is linked.
[[maybe_unused]] const bool g_tilesFed = (VideoRender::setOptions(
                             {[] { return static_cast<QObject *>(AudioVideoManager::getInstance()); }, true}),
                         true);

} // namespace

AudioVideoManager *AudioVideoManager::getInstance()
{
    static AudioVideoManager manager;
    return &manager;
}

AudioVideoManager::AudioVideoManager() = default;

void AudioVideoManager::setChannelAccessor(int supplier, const ChannelAccessor &accessor)
{
    // A number outside the table is ignored without a message.
    auto it = channelTable().find(supplier);
    if (it != channelTable().end())
        it->accessor = accessor;
}

// Media are closed before the channel is left. The disconnect comes last, so signals emitted
// directly while leaving are still relayed. It is needed because an accessor may return the same
// object again: a second connectChannel on top of old connections would deliver each signal twice.
void AudioVideoManager::leave(AudioVideoBase *channel)
{
    channel->closeLocalAudio();
    channel->closeLocalVideo();
    channel->leaveChannel();
    disconnect(channel, nullptr, this, nullptr);
}

void AudioVideoManager::connectChannel(AudioVideoBase *channel)
{
    connect(channel, &AudioVideoBase::renderVideoFrameImage, this, &AudioVideoManager::renderVideoFrameImage);
    connect(channel, &AudioVideoBase::pushAudioQualityToQos, this, &AudioVideoManager::pushAudioQualityToQos);
    connect(channel, &AudioVideoBase::pushFrameRateToQos, this, &AudioVideoManager::pushFrameRateToQos);
    connect(channel, &AudioVideoBase::sigJoinOrLeaveRoom, this, &AudioVideoManager::sigJoinOrLeaveRoom);
    connect(channel, &AudioVideoBase::createRoomFail, this, &AudioVideoManager::createRoomFail);
    connect(channel, &AudioVideoBase::createRoomSucess, this, &AudioVideoManager::createRoomSucess);
    connect(channel, &AudioVideoBase::sigAudioName, this, &AudioVideoManager::sigAudioName);
    connect(channel, &AudioVideoBase::sigAudioVolumeIndication, this, &AudioVideoManager::sigAudioVolumeIndication);
    // Connected after the relays above, so listeners get createRoomFail or createRoomSucess before
    // the matching sigAisleFinish.
    connect(channel, &AudioVideoBase::createRoomFail, this, &AudioVideoManager::slotCreateRoomFail);
    connect(channel, &AudioVideoBase::createRoomSucess, this, &AudioVideoManager::slotCreateRoomSuccess);
}

void AudioVideoManager::changeChannel(const ChannelParams &params)
{
    // Asking for the running supplier changes nothing, even if other parameters differ. To enter
    // it afresh, call leaveCurrentChannel first, which sets the number back to 0.
    if (params.supplier == m_currentSupplier)
        return;
    if (m_currentChannel)
        leave(m_currentChannel);

    const auto entry = channelTable().constFind(params.supplier);
    if (entry != channelTable().constEnd() && entry->accessor) {
        if (AudioVideoBase *channel = entry->accessor()) {
            m_currentChannel = channel;
            qDebug() << entry->logLine;
        }
    } else {
        qDebug() << "AudioVideoManager::changeChannel no channel for supplier" << params.supplier;
    }
    if (!m_currentChannel)
        return;

    m_currentSupplier = params.supplier;
    AudioVideoBase *channel = m_currentChannel;
    // Connected before initChannel, so signals sent during initialising and entering are relayed
    // too.
    connectChannel(channel);

    // The record's own fields stand in where the caller passed none.
    QString logPath;
    AvRights rights;
    QString &channelLogPath = params.channelLogPath ? *params.channelLogPath : logPath;
    AvRights &avRights = params.avRights ? *params.avRights : rights;

    channel->initChannel(params.mode, params.roleCode, params.userId, params.roomId, params.cameraPermission,
                         params.microphoneRight, params.playbackDeviceName, params.recordingDeviceName,
                         params.camera, params.apiVersion, params.appVersion, params.token, params.appPath,
                         params.appName, channelLogPath);
    // Named arrays keep the bytes alive while enterChannel uses the pointers. A null QString
    // arrives as an empty text, not as a null pointer. The user id "1234" enters as 1234, and a
    // text that is no number as 0.
    const QByteArray key = params.channelKey.toLatin1();
    const QByteArray name = params.channelName.toLatin1();
    // The record's video span (the two-step entry of channel B2 carries the server's).
    channel->enterChannel(key.constData(), name.constData(), "", params.userId.toUInt(), avRights, params.reserved);

    // This role stays closed whatever the two rights say.
    if (params.roleCode == 2) {
        channel->closeLocalAudio();
        channel->closeLocalVideo();
        return;
    }
    if (params.microphoneRight == QLatin1String("1"))
        channel->openLocalAudio();
    else
        channel->closeLocalAudio();
    // An audio-only lesson beats the permission: videoType "0" with cameraPermission "1" closes
    // the camera, while "1" with "1" opens it.
    if (params.videoType != QLatin1String("0") && params.cameraPermission == QLatin1String("1"))
        channel->openLocalVideo();
    else
        channel->closeLocalVideo();
}

void AudioVideoManager::leaveCurrentChannel()
{
    // Reset even without a channel, so the next changeChannel to the same supplier is not taken
    // for a repeat.
    m_currentSupplier = 0;
    if (!m_currentChannel)
        return;
    leave(m_currentChannel);
    m_currentChannel = nullptr;
}

void AudioVideoManager::openLocalAudio()
{
    if (m_currentChannel)
        m_currentChannel->openLocalAudio();
}

void AudioVideoManager::closeLocalAudio()
{
    if (m_currentChannel)
        m_currentChannel->closeLocalAudio();
}

void AudioVideoManager::openLocalVideo()
{
    if (m_currentChannel)
        m_currentChannel->openLocalVideo();
}

void AudioVideoManager::closeLocalVideo()
{
    if (m_currentChannel)
        m_currentChannel->closeLocalVideo();
}

QString AudioVideoManager::getDefaultDevicesId(const QString &key)
{
    const QString value = DeviceChoiceFile::value(key);
    qDebug() << "AudioVideoManager::getDefaultDevicesId" << key << value;
    return value;
}

void AudioVideoManager::slotCreateRoomFail()
{
    emit sigAisleFinish(false);
}

void AudioVideoManager::slotCreateRoomSuccess()
{
    emit sigAisleFinish(true);
}
