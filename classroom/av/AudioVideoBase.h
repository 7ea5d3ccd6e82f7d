#pragma once
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

// Per user id, the (video right, audio right) pair the teacher granted.
using AvRights = QMap<QString, QPair<QString, QString>>;

// One audio/video service behind the channel switch. The switch calls
// initChannel, enterChannel, the local media operations and leaveChannel;
// results come back as the signals, possibly from the service's threads.
class AudioVideoBase : public QObject
{
    Q_OBJECT
public:
    explicit AudioVideoBase(QObject *parent = nullptr);
    ~AudioVideoBase() override;

    virtual bool initChannel(int mode, int roleCode, const QString &userId, const QString &roomId,
                             const QString &cameraPermission, const QString &microphoneRight,
                             const QString &playbackDeviceName, const QString &recordingDeviceName,
                             const QString &camera, const QString &apiVersion, const QString &appVersion,
                             const QString &token, const QString &appPath, const QString &appName,
                             QString &channelLogPath) = 0;
    // Null texts mean "missing"; empty ones are present.
    virtual bool enterChannel(const char *channelKey, const char *channelName, const char *info, quint32 uid,
                              AvRights &avRights, int reserved) = 0;
    virtual bool leaveChannel() = 0;
    virtual bool openLocalVideo() = 0;
    virtual bool closeLocalVideo() = 0;
    virtual bool openLocalAudio() = 0;
    virtual bool closeLocalAudio() = 0;

    // The uid of a remote participant from a service's text id. False for
    // texts that are no number and for 0, which stands for the own camera.
    static bool remoteUid(const QString &text, uint *uid);

signals:
    void renderVideoFrameImage(uint uid, QImage image, int rotation);
    void sigAudioVolumeIndication(uint uid, int totalVolume);
    void sigAudioName(QString audioName);
    void pushFrameRateToQos(QString channel, QString receivedFrameRate);
    void pushAudioQualityToQos(QString channel, QString audioLost, QString audioDelay, QString audioQuality);
    void sigJoinOrLeaveRoom(uint uid, int behavior);
    void createRoomSucess();
    void createRoomFail();

protected:
    // Keeps the record's values; the device names and the log path stay with the caller.
    void storeParameters(int mode, int roleCode, const QString &userId, const QString &roomId,
                         const QString &cameraPermission, const QString &microphoneRight, const QString &apiVersion,
                         const QString &appVersion, const QString &token, const QString &appPath,
                         const QString &appName);

    int m_mode = 0;
    int m_roleCode = 0;
    QString m_userId;
    QString m_roomId;
    QString m_apiVersion;
    QString m_appVersion;
    QString m_token; // secret: never log it
    QString m_channelLogPath;
    QString m_cameraPermission;
    QString m_microphoneRight;
    QString m_appPath;
    QString m_appName;
};
