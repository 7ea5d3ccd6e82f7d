/*
 * Translates engine callbacks into Qt signals. Quality, frame rate, joining and leaving go out
 * through the channel object's signals and are dropped when there is no channel; volume and the
 * end of the own session use this object's signals.
 */
#include "AgoraEngineEventHandler.h"

#include "AudioVideoBase.h"

AgoraEngineEventHandler::AgoraEngineEventHandler(AudioVideoBase *channel)
    : m_channel(channel)
{
}

int AgoraEngineEventHandler::volumeLevel(int totalVolume)
{
    // Clamping first keeps the product small. The division rounds down: 31 gives 0, 32 gives 1,
    // 128 gives 4, and only 255 gives 8.
    return qBound(0, totalVolume, 255) * 8 / 255;
}

void AgoraEngineEventHandler::onLeaveChannel(const RtcALeaveStats &)
{
    emit onLeaveChannelSignal();
}

void AgoraEngineEventHandler::onAudioQuality(quint32, int quality, quint16 delay, quint16 lost)
{
    // The order changes on the way: loss, then delay, then quality.
    if (m_channel)
        emit m_channel->pushAudioQualityToQos(QStringLiteral("agora"), QString::number(lost), QString::number(delay),
                                              QString::number(quality));
}

void AgoraEngineEventHandler::onAudioVolumeIndication(const RtcASpeaker *speakers, unsigned speakerCount,
                                                      int totalVolume)
{
    // Nobody speaking: there is no first speaker to name.
    if (!speakers || speakerCount == 0)
        return;
    // The uid is the first speaker's, but the level comes from the total volume of the whole call.
    emit sigAudioVolumeIndication(speakers[0].uid, volumeLevel(totalVolume));
}

void AgoraEngineEventHandler::onUserJoined(quint32 uid, int)
{
    // 1 stands for joined; onUserOffline sends 0 through the same signal.
    if (m_channel)
        emit m_channel->sigJoinOrLeaveRoom(uid, 1);
}

void AgoraEngineEventHandler::onUserOffline(quint32 uid, int)
{
    if (m_channel)
        emit m_channel->sigJoinOrLeaveRoom(uid, 0);
}

void AgoraEngineEventHandler::onRemoteVideoStats(const RtcARemoteVideoStats &stats)
{
    if (m_channel)
        emit m_channel->pushFrameRateToQos(QStringLiteral("agora"), QString::number(stats.receivedFrameRate));
}
