#pragma once
#include "platform/rtc/RtcAEngine.h"

#include <QObject>

class AudioVideoBase;

// Receives channel A's engine events on the engine's thread and turns them
// into the channel's signals; the GUI-thread receivers get them queued.
class AgoraEngineEventHandler : public QObject, public RtcAEventHandler
{
    Q_OBJECT
public:
    explicit AgoraEngineEventHandler(AudioVideoBase *channel = nullptr);

    // total (0-255) to the level 0-8 the video area shows.
    static int volumeLevel(int totalVolume);

    void onLeaveChannel(const RtcALeaveStats &stats) override;
    void onAudioQuality(quint32 uid, int quality, quint16 delay, quint16 lost) override;
    void onAudioVolumeIndication(const RtcASpeaker *speakers, unsigned speakerCount, int totalVolume) override;
    void onUserJoined(quint32 uid, int elapsedMs) override;
    void onUserOffline(quint32 uid, int reason) override;
    void onRemoteVideoStats(const RtcARemoteVideoStats &stats) override;

signals:
    void onLeaveChannelSignal();
    void sigAudioVolumeIndication(uint uid, int totalVolume);

private:
    AudioVideoBase *m_channel;
};
