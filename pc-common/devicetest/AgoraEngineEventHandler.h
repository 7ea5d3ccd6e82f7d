#pragma once
#include "platform/rtc/RtcAEngine.h"

#include <QObject>
#include <QVariantList>

namespace devicetest {

// The device test's receiver of the channel-A engine's events. Called on the
// engine's own thread, it only emits signals; queued connections carry them
// to the GUI thread.
class AgoraEngineEventHandler : public QObject, public RtcAEventHandler
{
    Q_OBJECT
public:
    using QObject::QObject;

    void onJoinChannelSuccess(const QByteArray &channel, quint32 uid, int elapsedMs) override;
    void onUserJoined(quint32 uid, int elapsedMs) override;
    void onAudioVolumeIndication(const RtcASpeaker *speakers, unsigned speakerCount, int totalVolume) override;
    void onLeaveChannel(const RtcALeaveStats &stats) override;
    void onLastmileQuality(int quality) override;
    void onCameraReady() override;

signals:
    void joinChannelSuccess(const QVariantList &successuserdata);
    void studentJoinChannelsuccess(const QVariantList &studentData);
    void onLeaveChannelSignal();
    void netQuality(int quality);
    void carmerReady();
    void speakerVolume(int volume, int speakerId);
};

} // namespace devicetest
