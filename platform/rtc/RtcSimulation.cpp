/*
 * Keeps the process-wide state of a simulated call: remote users, speakers, devices, result codes
 * and the local state. Setters change it under m_mutex, and those that announce a change emit
 * their signal once the lock is released. The report and send methods store nothing and only emit.
 * Getters return copies, so a listener can read the new state back after a signal without holding
 * the lock.
 */
#include "RtcSimulation.h"

#include <QAudioDeviceInfo>
#include <QCameraInfo>

RtcSimulation *RtcSimulation::instance()
{
    // The initialiser runs once, on the first call, and registers I420Frame before any signal can
    // carry one through a queued connection. The object is never deleted.
    static RtcSimulation *simulation = [] {
        qRegisterMetaType<I420Frame>();
        return new RtcSimulation;
    }();
    return simulation;
}

RtcSimulation::RtcSimulation() = default;

// Puts the defaults back under one lock, so no reader sees a half-reset state. Listeners hear only
// localStateChanged; the dropped users cause no remoteUserRemoved.
void RtcSimulation::reset()
{
    {
        QMutexLocker lock(&m_mutex);
        m_users.clear();
        // Numbering starts at 1 because addRemoteUser takes seed 0 to mean that none has been
        // given yet.
        m_nextSeed = 1;
        m_speakers.clear();
        m_totalVolume = 0;
        m_devices.clear();
        m_missingCollections.clear();
        m_initializeResult = 0;
        m_joinResult = 0;
        m_leaveConfirmed = true;
        // About 15 pictures a second (1000 / 66).
        m_frameIntervalMs = 66;
        m_local = RtcLocalState();
    }
    // Emitted after the inner block has released the lock, because a directly connected slot runs
    // inside the emit and may call a getter that locks m_mutex again.
    emit localStateChanged();
}

void RtcSimulation::addRemoteUser(const QString &userId, bool sendsVideo)
{
    {
        QMutexLocker lock(&m_mutex);
        RemoteUser &user = m_users[userId];
        user.sendsVideo = sendsVideo;
        // The first two users get seeds 1 and 2. Adding the first again keeps 1 and only updates
        // sendsVideo, but after a removal it would come back with 3.
        if (user.seed == 0)
            user.seed = m_nextSeed++;
    }
    // Also sent when the user was already present, so listeners must cope with repeats.
    emit remoteUserAdded(userId);
}

void RtcSimulation::removeRemoteUser(const QString &userId, int reason)
{
    {
        QMutexLocker lock(&m_mutex);
        // An unknown user ends here, so the signal goes out only for a real removal.
        if (!m_users.remove(userId))
            return;
    }
    emit remoteUserRemoved(userId, reason);
}

QStringList RtcSimulation::remoteUsers() const
{
    QMutexLocker lock(&m_mutex);
    return m_users.keys();
}

bool RtcSimulation::sendsVideo(const QString &userId) const
{
    QMutexLocker lock(&m_mutex);
    return m_users.value(userId).sendsVideo;
}

quint32 RtcSimulation::pictureSeed(const QString &userId) const
{
    QMutexLocker lock(&m_mutex);
    return m_users.value(userId).seed;
}

void RtcSimulation::sendRemoteFrame(const QString &userId, const I420Frame &frame)
{
    // The user is not looked up, so a frame can also be sent for an id that was never added.
    emit remoteFrame(userId, frame);
}

void RtcSimulation::setSpeakers(const QVector<RtcSpeakerVolume> &speakers, int totalVolume)
{
    {
        QMutexLocker lock(&m_mutex);
        m_speakers = speakers;
        m_totalVolume = totalVolume;
    }
    emit speakersChanged();
}

QVector<RtcSpeakerVolume> RtcSimulation::speakers() const
{
    QMutexLocker lock(&m_mutex);
    return m_speakers;
}

int RtcSimulation::totalVolume() const
{
    QMutexLocker lock(&m_mutex);
    return m_totalVolume;
}

void RtcSimulation::reportAudioQuality(const QString &userId, int quality, int delay, int lost)
{
    emit audioQualityReported(userId, quality, delay, lost);
}

void RtcSimulation::reportRemoteVideoStats(const QString &userId, int receivedFrameRate, int width, int height,
                                           int bitrate)
{
    emit remoteVideoStatsReported(userId, receivedFrameRate, width, height, bitrate);
}

void RtcSimulation::setDevices(DeviceKind kind, const QVector<RtcDeviceInfo> &devices)
{
    QMutexLocker lock(&m_mutex);
    m_devices[kind] = devices;
}

QVector<RtcDeviceInfo> RtcSimulation::devices(DeviceKind kind) const
{
    {
        QMutexLocker lock(&m_mutex);
        // Tests for an entry, not for a filled list: an empty list that was set means no devices,
        // while a kind never set falls through to the defaults.
        if (m_devices.contains(kind))
            return m_devices.value(kind);
    }
    // Runs without the lock, so asking the system for its devices does not hold up other callers.
    return defaultDevices(kind);
}

void RtcSimulation::setDeviceCollectionMissing(DeviceKind kind, bool missing)
{
    QMutexLocker lock(&m_mutex);
    // Kept apart from the device list, so a missing collection and an empty one remain different
    // cases.
    m_missingCollections[kind] = missing;
}

bool RtcSimulation::deviceCollectionMissing(DeviceKind kind) const
{
    QMutexLocker lock(&m_mutex);
    return m_missingCollections.value(kind, false);
}

void RtcSimulation::reportLastmileQuality(int quality)
{
    emit lastmileQualityReported(quality);
}

void RtcSimulation::reportCameraReady()
{
    emit cameraReadyReported();
}

QVector<RtcDeviceInfo> RtcSimulation::defaultDevices(DeviceKind kind)
{
    QVector<RtcDeviceInfo> list;
    if (kind == Camera) {
        for (const QCameraInfo &info : QCameraInfo::availableCameras())
            list.append({info.description(), info.deviceName()});
        // Keeps the list from being empty on a machine without a camera.
        if (list.isEmpty())
            list.append({QStringLiteral("Test picture"), QStringLiteral("lumo-test-picture")});
        return list;
    }
    // Any kind other than Camera and Playback is treated as an input.
    const QAudio::Mode mode = kind == Playback ? QAudio::AudioOutput : QAudio::AudioInput;
    // A device without a name (an audio service that is not running) cannot be chosen by it.
    for (const QAudioDeviceInfo &info : QAudioDeviceInfo::availableDevices(mode)) {
        if (!info.deviceName().isEmpty())
            list.append({info.deviceName(), info.deviceName()});
    }
    if (list.isEmpty()) {
        if (kind == Playback)
            list.append({QStringLiteral("Stand-in speaker"), QStringLiteral("lumo-speaker")});
        else
            list.append({QStringLiteral("Stand-in microphone"), QStringLiteral("lumo-microphone")});
    }
    return list;
}

void RtcSimulation::setInitializeResult(int code)
{
    QMutexLocker lock(&m_mutex);
    m_initializeResult = code;
}

int RtcSimulation::initializeResult() const
{
    QMutexLocker lock(&m_mutex);
    return m_initializeResult;
}

void RtcSimulation::setJoinResult(int code)
{
    QMutexLocker lock(&m_mutex);
    m_joinResult = code;
}

int RtcSimulation::joinResult() const
{
    QMutexLocker lock(&m_mutex);
    return m_joinResult;
}

void RtcSimulation::setLeaveConfirmed(bool confirmed)
{
    QMutexLocker lock(&m_mutex);
    m_leaveConfirmed = confirmed;
}

bool RtcSimulation::leaveConfirmed() const
{
    QMutexLocker lock(&m_mutex);
    return m_leaveConfirmed;
}

void RtcSimulation::setFrameIntervalMs(int ms)
{
    QMutexLocker lock(&m_mutex);
    // Keeps the interval at 1 or more: 0 and -5 both become 1.
    m_frameIntervalMs = qMax(1, ms);
}

int RtcSimulation::frameIntervalMs() const
{
    QMutexLocker lock(&m_mutex);
    return m_frameIntervalMs;
}

RtcLocalState RtcSimulation::localState() const
{
    QMutexLocker lock(&m_mutex);
    return m_local;
}

void RtcSimulation::updateLocalState(const RtcLocalState &state)
{
    {
        QMutexLocker lock(&m_mutex);
        // Replaces the whole state without merging, so a caller that wants to change one field
        // starts from a copy of localState().
        m_local = state;
    }
    // Sent even when the new state equals the old one.
    emit localStateChanged();
}
