#pragma once
#include "platform/rtc/ILiveSdk.h"

#include <QCamera>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class CameraCapture;
class QTimer;

namespace previewer {

class ProcessingAchannel;

// The previewer's one audio/video channel: way A on ProcessingAchannel,
// way B on the iLive SDK (room as master, devices, external capture fed
// from the camera or a placeholder at most ten times a second, the login
// with a fresh signature). Every SDK wait ends on SignalClass::sigEventLoop
// or after its bound. GUI thread only; lives until the process ends.
class OperationChannel : public QObject
{
    Q_OBJECT
public:
    struct Timing
    {
        int sdkWaitMs = 5000;
        int signatureTimeoutMs = 15000;
        int placeholderMs = 100;
        // Milliseconds of the frame clock; unset: the wall clock.
        std::function<qint64()> now;
    };
    // Set before the first getInstance (tests).
    static void setTiming(const Timing &timing);
    static OperationChannel *getInstance();

    explicit OperationChannel(const Timing &timing, QObject *parent = nullptr);
    ~OperationChannel() override;

    // The value of key in group "Device" of deviceInfo.dll.
    static QString getDefaultDevicesId(const QString &key);
    // The camera to use: the last whose name contains setting (an empty
    // setting: the last), index 0 when none does; -1 without cameras.
    static int chooseCamera(const QStringList &deviceNames, const QString &setting);
    // The device of list whose id equals configured, else the first; -1 for none.
    static int chooseDevice(const ILiveDeviceList &list, const QString &configured);

    // The rules of the facade.
    void initChannelStatus();
    void changeChanncel();
    void applyChannelStatus();
    void closeAudio(const QString &status);
    void closeVideo(const QString &status);
    void setStayInclassroom();

    // Way B.
    void createRoom();
    void exchangeToWayB();
    void exitVideoViewWayB();
    void logout();
    void login();
    // Way A.
    void exchangeToWayA();

    bool wayAActive() const { return m_wayAActive; }
    ProcessingAchannel *channelA() const { return m_channelA; }
    ILiveDeviceList microphoneList() const { return m_microphoneList; }
    bool placeholderRunning() const;
    bool hasCamera() const { return m_camera != nullptr; }

public slots:
    void onCameraFrame(QImage image);

signals:
    void renderVideoFrameImage(uint uid, QImage image, int rotation);
    void sigAudioVolumeIndication(uint uid, int totalVolume);
    void sigAisleFinish();
    void sigCreateClassroom();
    void wayBCreateRoomFail();

public slots:
    void openCameraError(QCamera::Status err);
    void onUploadImageTime();

private:
    static void oniLiveCreateRoomSuc(void *data);
    static void oniLiveCreateRoomErr(int code, const char *message, void *data);
    static void oniLiveDone(void *data);
    static void oniLiveFailed(int code, const char *message, void *data);

    void ensureSdk();
    void waitForSdk(const char *step);
    qint64 now() const;
    bool audioOn() const;
    bool videoOn() const;
    void applyWayA();
    void closeMicrophoneIfOff();

    Timing m_timing;
    ProcessingAchannel *m_channelA = nullptr;
    ILiveDeviceList m_microphoneList;
    QTimer *m_placeholderTimer = nullptr;
    CameraCapture *m_cameraSurface = nullptr;
    QCamera *m_camera = nullptr;
    qint64 m_lastFrameTime = 0;
    bool m_wayAActive = true;
    bool m_sdkReady = false;
    QString m_apiBase;
};

} // namespace previewer
