#pragma once
#include <QImage>
#include <QObject>

class CameraCapture;
class QCamera;
class QTimer;

// The device test's own camera preview: the system's default camera through
// the classrooms' CameraCapture surface, or, where the system has no camera,
// the stand-in's moving test picture through the same surface. Each picture
// leaves with red and blue exchanged once more, so its colours are true.
class VideoFrameCapture : public QObject
{
    Q_OBJECT
public:
    explicit VideoFrameCapture(QObject *parent = nullptr);
    ~VideoFrameCapture() override;

    void start();
    void stop();
    bool isRunning() const { return m_running; }
    bool hasCamera() const { return m_camera != nullptr; }
    // The surface every picture passes (tests present their own frames).
    CameraCapture *surface() const { return m_surface; }

signals:
    void renderVideoFrame(QImage image);

private:
    void onSurfaceImage(const QImage &image);
    void presentTestPicture();

    CameraCapture *m_surface = nullptr;
    QCamera *m_camera = nullptr;
    QTimer *m_testPicture = nullptr;
    quint64 m_frameNumber = 0;
    bool m_running = false;
};
