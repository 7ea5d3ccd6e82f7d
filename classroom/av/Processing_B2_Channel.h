#pragma once
#include "ExternalCaptureChannel.h"

#include "platform/rtc/TrtcCloud.h"

#include <QByteArray>
#include <QLibrary>

class LiteAVVideoRenderCallback;

// Audio/video channel B2 (supplier 3) on the TRTC SDK, whose library is
// loaded at run time from "LiteAV" beside the program. Own pictures go to
// the SDK as I420 custom video; events arrive on the SDK's threads.
class Processing_B2_Channel : public ExternalCaptureChannel, public ITRTCCloudCallback
{
    Q_OBJECT
public:
    static Processing_B2_Channel *getInstance();
    ~Processing_B2_Channel() override;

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

    bool getQQSign();
    QString audioName() const { return m_audioName; }
    QString sdkAppId() const { return m_sdkAppId; }
    // Tests load another file; empty returns to "LiteAV/libliteav.so" beside the program.
    void setLibraryPath(const QString &path) { m_libraryPath = path; }

    void onError(int errCode, const char *errMsg, void *extraInfo) override;
    void onWarning(int warningCode, const char *warningMsg, void *extraInfo) override;
    void onEnterRoom(int elapsed) override;
    void onExitRoom(int reason) override;
    void onUserEnter(const char *userId) override;
    void onUserExit(const char *userId, int reason) override;

    // Room errors that end the entry.
    static bool isRoomError(int code);

signals:
    void wayBCreateRoomFail();
    void sigUserEnter(QString userId);

public slots:
    void onUploadImage();

protected:
    void connectUploadTimer(QTimer *timer) override;
    void submitFrame(const QImage &scaled) override;

private:
    Processing_B2_Channel();
    bool loadLibrary();

    LiteAVVideoRenderCallback *m_renderCallback = nullptr;
    QString m_userSig; // secret: never log it
    QString m_qqRoomId;
    QString m_sdkAppId;
    QString m_newSign; // secret: never log it
    QString m_audioName;
    QString m_libraryPath;
    QLibrary m_library;
    GetTRTCShareInstanceFunction m_getInstance = nullptr;
    DestroyTRTCShareInstanceFunction m_destroyInstance = nullptr;
    ITRTCCloud *m_cloud = nullptr;
    int m_frameWidth = 640;
    int m_frameHeight = 368;
    int m_bufferSize = 353280;
    QByteArray m_conversion;
    QByteArray m_frameBuffer;
    TrtcVideoFrame m_frame;
};
