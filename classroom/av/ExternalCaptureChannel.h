#pragma once
#include "AudioVideoBase.h"

#include <QCamera>
#include <QImage>
#include <QJsonObject>
#include <QSize>

#include <functional>

class CameraCapture;
class ChannelHttpUtils;
class I420Frame;
class LocalVideoSource;
class QTimer;

// What channels B and B2 share: they run the camera themselves, pass at
// most one picture per 101 ms on at their service's size, show it as the
// own preview (uid 0) and send a placeholder picture while the camera
// delivers nothing. Where the system has no camera, the moving test
// picture stands in for it. Each channel says how a picture goes to its
// service.
class ExternalCaptureChannel : public AudioVideoBase
{
    Q_OBJECT
public:
    ~ExternalCaptureChannel() override;

    // A camera picture (RGB888 holding blue, green, red) or the placeholder.
    void uploadCameraImage(QImage image);
    QString getDefaultDevicesId(const QString &key);

    // Milliseconds since the epoch; tests drive the pace with their own clock.
    using Clock = std::function<qint64()>;
    void setClock(const Clock &clock);
    // The SDK waits (5000 ms) and the bound of the signature request (15000 ms).
    void setSdkWaitMs(int ms) { m_sdkWaitMs = ms; }
    void setSignatureTimeoutMs(int ms) { m_signatureTimeoutMs = ms; }

    bool hasCamera() const;
    bool isCameraRunning() const;
    bool isUploadTimerActive() const;
    QSize frameSize() const { return m_frameSize; }

public slots:
    void openCameraError(QCamera::Status err);

protected:
    ExternalCaptureChannel(const char *className, const QSize &frameSize);

    // Capture surface, default camera, API host, camera and upload timer,
    // replacing those of an earlier initialisation.
    void prepareCamera();
    void findApiHost();
    virtual void connectUploadTimer(QTimer *timer) = 0;
    // The scaled picture, still blue first, for the service.
    virtual void submitFrame(const QImage &scaled) = 0;

    void startCamera();
    void stopCamera();
    void startUploadTimer();
    void stopUploadTimer();
    // The upload timer's work: the placeholder once 500 ms passed without a picture.
    void uploadPlaceholderIfIdle();
    void resetLastFrameTime();
    // The service signature for `key`, from the platform; stamped adds the
    // time of the request to what is signed.
    QJsonObject requestSignature(const QString &key, bool stamped = false);
    // The name the service gives the audio of `key` in this room.
    QString audioNameFor(const QString &key) const;
    QString logName(const char *method) const;

    QString m_apiHost;
    ChannelHttpUtils *m_httpUtils = nullptr;
    bool m_entered = false;
    int m_sdkWaitMs = 5000;
    int m_signatureTimeoutMs = 15000;

private slots:
    void onTestPicture(const I420Frame &frame);

private:
    qint32 now() const;

    const char *m_className;
    QSize m_frameSize;
    Clock m_clock;
    qint32 m_lastFrameTime = 0;
    QString m_defaultCamera;
    QTimer *m_uploadTimer = nullptr;
    CameraCapture *m_capture = nullptr;
    QCamera *m_camera = nullptr;
    LocalVideoSource *m_testPicture = nullptr;
    QByteArray m_testRgb;
};
