#pragma once
#include "ExternalCaptureChannel.h"

#include "platform/rtc/ILiveSdk.h"

// Audio/video channel B (supplier 2) on the iLive SDK. Joining blocks in
// three waits on the GUI thread (signature, login, room), each ended by
// the SDK's callbacks through SignalClass or after the SDK wait.
class Processing_B_Channel : public ExternalCaptureChannel
{
    Q_OBJECT
public:
    static Processing_B_Channel *getInstance();

    bool initChannel(int mode, int roleCode, const QString &userId, const QString &roomId,
                     const QString &cameraPermission, const QString &microphoneRight,
                     const QString &playbackDeviceName, const QString &recordingDeviceName, const QString &camera,
                     const QString &apiVersion, const QString &appVersion, const QString &token,
                     const QString &appPath, const QString &appName, QString &channelLogPath) override;
    bool enterChannel(const char *channelKey, const char *channelName, const char *info, quint32 uid,
                      AvRights &avRights, int reserved) override;
    bool leaveChannel() override;
    bool openLocalVideo() override;
    bool closeLocalVideo() override;
    bool openLocalAudio() override;
    bool closeLocalAudio() override;

    void login();
    void logout();
    QString audioName() const { return m_audioName; }

    static void deviceOpraCallBack(int operation, int result, void *data);
    static void onRemoteVideoFrame(const ILiveVideoFrame &frame, void *data);
    static void oniLiveCreateRoomSuc(void *data);
    static void oniLiveCreateRoomErr(int code, const char *message, void *data);
    static void oniLiveLoginSuccess(void *data);
    static void oniLiveLoginError(int code, const char *message, void *data);
    static void oniLiveQuitRoomSuc(void *data);
    static void oniLiveQuitRoomErr(int code, const char *message, void *data);
    static void oniLiveLiveLogoutSuc(void *data);
    static void oniLiveLiveLogoutErr(int code, const char *message, void *data);

public slots:
    void onUploadImageTime();

protected:
    void connectUploadTimer(QTimer *timer) override;
    void submitFrame(const QImage &scaled) override;

private:
    Processing_B_Channel();
    // Until sigEventLoop or the SDK wait.
    void waitForSdk();
    // The default "recorder" when listed, else the first microphone.
    void openMicrophone();
    void afterQuit();

    ILiveSdk *m_sdk = nullptr;
    ILiveDeviceList m_micList;
    QString m_userSig; // secret: never log it
    QString m_audioName;
    // Set by closeLocalVideo: the SDK's capture start must not reopen the camera.
    bool m_localVideoClosed = false;
};
