#pragma once
#include "VideoFrameStore.h"

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>

class Processing_C_Channel;

// Drives the NetEase IM and video-chat SDK for the NetEase live channel:
// initialisation, login, creating or joining the room, the room report,
// the devices and the pictures. Room results leave through the channel's
// signals. The SDK calls back on its own threads: the state below is
// locked, and whatever must run on the GUI thread (the join after a
// created room, the room report) is posted there.
class chanel_wangyi : public QObject
{
    Q_OBJECT
public:
    explicit chanel_wangyi(Processing_C_Channel *channel);
    ~chanel_wangyi() override;

    void slotInit(int roleCode, const QString &speakerName, const QString &microphoneName,
                  const QString &cameraName, const QString &token, const QString &appPath, const QString &appName);
    void login();
    void slotCreateRoom();
    void slotJoinRoom();
    void leaveRoom();
    void Start_Device_Audio();
    void Stop_Device_Audio();
    void Start_Device_Video();
    void Stop_Device_Video();

    // What the platform requests found.
    void setCredentials(const QByteArray &account, const QByteArray &loginToken);
    void setPushUrl(const QByteArray &pushUrl);
    void setRoomId(qint64 roomId);

    bool isJoined() const;
    QString microphoneName() const;
    QString speakerName() const;
    QString cameraName() const;

    // The NetEase account's uid: the text after its last "_". False when
    // that is no number (or 0, the own preview's uid).
    static bool uidOfAccount(const QString &account, uint *uid);
    // The device path a chosen microphone name matches, or the name itself.
    static QString matchMicrophone(const QString &name, const QStringList &paths);

    // The SDK's picture callbacks (I420; received ones name their account in json).
    static void onCaptureVideoData(uint64_t time, const char *data, uint32_t size, uint32_t width, uint32_t height,
                                   const char *json, const void *userData);
    static void onReceiveVideoData(uint64_t time, const char *data, uint32_t size, uint32_t width, uint32_t height,
                                   const char *json, const void *userData);

signals:
    void renderVideoFrameImage(uint uid, QImage image, int rotation);
    void sigAudioName(QString audioName);
    void sigCreateClassroom();

private:
    void doCreateRoom();
    void do_saveRoomInfo();
    void EndChat();
    void onCreateChannelResult(int code, const QString &json);
    void onJoinChannelResult(int code, int64_t channelId, const QString &json);
    void onDevices(int type, const QString &json);
    void startDevice(int type, const QString &path);
    void onVideoFrame(bool local, const char *data, uint32_t size, uint32_t width, uint32_t height,
                      const char *json);

    static void CallbackLogin(const char *json, const void *userData);
    static void OnLogoutCallback(const char *json, const void *userData);
    static void OnCreateChannelCallback(int code, int64_t channelId, const char *json, const void *userData);
    static void OnJoinChannelCallback(int code, int64_t channelId, const char *json, const void *userData);
    static void EnumDevCb(bool ret, int type, const char *json, const void *userData);
    static void StartDeviceCb(int type, bool ret, int code, const char *json, const void *userData);
    static void OnOptCallback(bool ret, int code, const char *json, const void *userData);

    Processing_C_Channel *m_channel;

    mutable QMutex m_lock;
    int m_roleCode = 0;
    QString m_speakerName;
    QString m_microphoneName;
    QString m_cameraName;
    QString m_token; // secret: never log it
    QString m_appPath;
    QString m_appName;
    qint64 m_room_id = 0;
    QByteArray m_account;
    QByteArray m_loginToken; // secret: never log it
    QByteArray m_pushUrl;
    bool m_strategyChosen = false;
    bool m_joined = false;
    // Asked for and not yet answered: a leave meanwhile must still end it.
    bool m_joinPending = false;

    VideoFrameStore m_frames;
};
