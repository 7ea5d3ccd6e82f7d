#pragma once
#include "ChannelParams.h"

#include <QImage>
#include <QObject>

#include <functional>

class AudioVideoBase;

// The process-wide channel switch: leaves the current audio/video channel,
// initialises and enters the chosen one and relays its signals.
class AudioVideoManager : public QObject
{
    Q_OBJECT
public:
    static AudioVideoManager *getInstance();

    void changeChannel(const ChannelParams &params);
    void leaveCurrentChannel();
    void openLocalAudio();
    void closeLocalAudio();
    void openLocalVideo();
    void closeLocalVideo();
    QString getDefaultDevicesId(const QString &key);

    int currentSupplier() const { return m_currentSupplier; }
    AudioVideoBase *currentChannel() const { return m_currentChannel; }

    // The channel object of a supplier number (1-4). Channels register
    // their accessor here; tests put stand-ins in their place.
    using ChannelAccessor = std::function<AudioVideoBase *()>;
    static void setChannelAccessor(int supplier, const ChannelAccessor &accessor);

signals:
    void renderVideoFrameImage(uint uid, QImage image, int rotation);
    void sigAudioVolumeIndication(uint uid, int totalVolume);
    void sigAisleFinish(bool isSuccess);
    void createRoomSucess();
    void createRoomFail();
    void sigCreateClassroom();
    void sigCameraMicrophoneState();
    void pushFrameRateToQos(QString channel, QString receivedFrameRate);
    void pushAudioQualityToQos(QString channel, QString audioLost, QString audioDelay, QString audioQuality);
    void sigJoinOrLeaveRoom(uint uid, int behavior);
    void sigAudioName(QString audioName);

public slots:
    void slotCreateRoomFail();
    void slotCreateRoomSuccess();

private:
    AudioVideoManager();
    void connectChannel(AudioVideoBase *channel);
    void leave(AudioVideoBase *channel);

    AudioVideoBase *m_currentChannel = nullptr;
    int m_currentSupplier = 0;
};
