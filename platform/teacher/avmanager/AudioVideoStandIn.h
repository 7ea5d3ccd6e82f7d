#pragma once
#include "IAudioVideoCtrl.h"
#include "platform/rtc/RtcAEngine.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVariantList>

// Our stand-in of the teacher's audio/video plug-in: one channel-A engine
// stand-in whose simulated room the tests drive. Channel types 1, 2 and 4
// all run on it. Reports come from the engine's thread.
class AudioVideoStandIn : public QObject, public IAudioVideoCtrl, public RtcAEventHandler, public RtcAFrameObserver
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IAudioVideoCtrl_iid)
    Q_INTERFACES(IAudioVideoCtrl)
public:
    AudioVideoStandIn();
    ~AudioVideoStandIn() override;

    void initChannel(int channelType, QString videoMode, QString muteValue, QString launchFlag, int role,
                     QString mediaUid, QString liveroomId, QString apiVersion, QString appVersion, QString token,
                     QString programPath, QString programName, const QString &secondLogPath, QString speaker,
                     QString microphone, QString camera, const QMap<QString, QString> &muteMap, int reserved18,
                     QString channelKey, QString channelName, int reserved21) override;
    void openLocalVideo() override;
    void closeLocalVideo() override;
    void openLocalAudio() override;
    void closeLocalAudio() override;
    void exitChannel() override;
    void setStayInclassroom() override;
    int enableBeauty(int on) override;
    bool getBeautyIsOn() override;

    // The test control: every call in order ("initChannel", "closeLocalVideo", ...)
    // and the 21 values of each channel start as texts (the map as "id=value;...").
    Q_INVOKABLE QStringList calls() const;
    Q_INVOKABLE QStringList lastChannelValues() const;
    Q_INVOKABLE int channelStarts() const;

    // RtcAEventHandler, on the engine's thread.
    void onJoinChannelSuccess(const QByteArray &channel, quint32 uid, int elapsedMs) override;
    void onAudioQuality(quint32 uid, int quality, quint16 delay, quint16 lost) override;
    void onAudioVolumeIndication(const RtcASpeaker *speakers, unsigned speakerCount, int totalVolume) override;
    void onUserJoined(quint32 uid, int elapsedMs) override;
    void onUserOffline(quint32 uid, int reason) override;
    // RtcAFrameObserver.
    bool onCaptureVideoFrame(RtcAVideoFrame &frame) override;
    bool onRenderVideoFrame(quint32 uid, RtcAVideoFrame &frame) override;

signals:
    void renderVideoFrameImage(uint uid, QImage image, int rotation);
    void hideBeautyButton();
    void sigJoinOrLeaveRoom(uint uid, int status);
    void sigAudioVolumeIndication(unsigned int uid, int totalVolume);
    void sigAisleFinish(bool finished);
    void createRoomFail();
    void createRoomSucess();
    void pushAudioQualityToQos(QString channel, QString audioLost, QString audioDelay, QString audioQuality);

private:
    void record(const QString &call);
    static QImage picture(quint32 uid, const RtcAVideoFrame &frame);

    mutable QMutex m_mutex;
    QStringList m_calls;
    QStringList m_values;
    int m_starts = 0;
    int m_channelType = 0;
    bool m_beauty = false;
    RtcAEngine *m_engine = nullptr;
};
