/*
 * Turns the engine's callbacks for volume, leaving, network quality and camera readiness into Qt
 * signals; the two join callbacks do nothing.
 */
#include "AgoraEngineEventHandler.h"

#include <QDebug>

namespace devicetest {

void AgoraEngineEventHandler::onJoinChannelSuccess(const QByteArray &, quint32, int)
{
    // The device test joins no channel.
}

void AgoraEngineEventHandler::onUserJoined(quint32, int)
{
}

void AgoraEngineEventHandler::onAudioVolumeIndication(const RtcASpeaker *speakers, unsigned speakerCount, int)
{
    // Only the first entry is passed on, even when several speakers are reported. An empty report
    // emits nothing, so receivers are not told of a zero volume.
    if (speakerCount > 0 && speakers)
        emit speakerVolume(speakers[0].volume, int(speakers[0].uid));
}

void AgoraEngineEventHandler::onLeaveChannel(const RtcALeaveStats &)
{
    emit onLeaveChannelSignal();
}

void AgoraEngineEventHandler::onLastmileQuality(int quality)
{
    qDebug() << "AgoraEngineEventHandler::onLastmileQuality" << quality << "quality";
    emit netQuality(quality);
}

void AgoraEngineEventHandler::onCameraReady()
{
    qDebug() << "AgoraEngineEventHandler::onCameraReady carmer ready";
    emit carmerReady();
}

} // namespace devicetest
