#pragma once
#include "I420Frame.h"

#include <QObject>
#include <QSize>

class QCamera;
class QTimer;
class CameraI420Surface;

// The local picture of a stand-in engine: the chosen camera through Qt
// Multimedia when such a camera exists, else the moving test picture.
// Lives on the engine's thread and delivers its frames there.
class LocalVideoSource : public QObject
{
    Q_OBJECT
public:
    explicit LocalVideoSource(QObject *parent = nullptr);
    ~LocalVideoSource() override;

    // A Qt Multimedia device name; an id no camera has selects the test picture.
    void setCameraId(const QString &id);
    void setPictureSize(const QSize &size);
    void setIntervalMs(int ms);

    void start();
    void stop();
    bool isRunning() const { return m_running; }
    bool usesCamera() const { return m_camera != nullptr; }

signals:
    void frameReady(const I420Frame &frame);

private:
    void generate();
    bool startCamera();

    QString m_cameraId;
    QSize m_size{320, 240};
    int m_intervalMs = 66;
    bool m_running = false;
    quint64 m_frameNumber = 0;
    QTimer *m_timer = nullptr;
    QCamera *m_camera = nullptr;
    CameraI420Surface *m_surface = nullptr;
};
