#pragma once
#include <QImage>
#include <QMap>
#include <QString>
#include <QtPlugin>

// The audio/video plug-in: one media channel of the lesson. Operation order
// is the contract. Its root object is a QObject with the signals
//   renderVideoFrameImage(uint uid, QImage image, int rotation)
//   hideBeautyButton()
//   sigJoinOrLeaveRoom(uint uid, int status)
//   sigAudioVolumeIndication(unsigned int uid, int totalVolume)
//   sigAisleFinish(bool)
//   createRoomFail()
//   createRoomSucess()
//   pushAudioQualityToQos(QString channel, QString audioLost, QString audioDelay, QString audioQuality)
// which the host connects by name; they may come from any thread.
class IAudioVideoCtrl
{
public:
    virtual ~IAudioVideoCtrl() = default;
    virtual void initChannel(int channelType, QString videoMode, QString muteValue, QString launchFlag, int role,
                             QString mediaUid, QString liveroomId, QString apiVersion, QString appVersion,
                             QString token, QString programPath, QString programName, const QString &secondLogPath,
                             QString speaker, QString microphone, QString camera,
                             const QMap<QString, QString> &muteMap, int reserved18, QString channelKey,
                             QString channelName, int reserved21) = 0;
    virtual void openLocalVideo() = 0;
    virtual void closeLocalVideo() = 0;
    virtual void openLocalAudio() = 0;
    virtual void closeLocalAudio() = 0;
    virtual void exitChannel() = 0;
    virtual void setStayInclassroom() = 0;
    virtual int enableBeauty(int on) = 0;
    virtual bool getBeautyIsOn() = 0;
};

#define IAudioVideoCtrl_iid "org.qt-project.Qt.Plugin.IAudioVideoCtrl/1.0"
Q_DECLARE_INTERFACE(IAudioVideoCtrl, IAudioVideoCtrl_iid)
