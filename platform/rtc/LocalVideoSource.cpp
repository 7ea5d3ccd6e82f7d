/*
 * Produces local pictures from one of two sources that share the frameReady signal. start() tries
 * the chosen camera and otherwise runs a timer that draws test pictures; stop() ends either one.
 * The camera id, size and interval may change while it runs.
 */
#include "LocalVideoSource.h"

#include "CameraI420Surface.h"
#include "TestPicture.h"

#include <QCamera>
#include <QCameraInfo>
#include <QDebug>
#include <QTimer>

LocalVideoSource::LocalVideoSource(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &LocalVideoSource::generate);
}

LocalVideoSource::~LocalVideoSource()
{
    stop();
}

void LocalVideoSource::setCameraId(const QString &id)
{
    if (id == m_cameraId)
        return;
    m_cameraId = id;
    if (m_running) {
        // The source is chosen in start(), so a new id needs a full restart, which may also switch
        // between camera and test picture.
        stop();
        start();
    }
}

void LocalVideoSource::setPictureSize(const QSize &size)
{
    // The size shapes generated pictures and is not passed to the camera.
    if (size.isValid())
        m_size = size;
}

void LocalVideoSource::setIntervalMs(int ms)
{
    // Zero or negative values become 1 ms; an active timer begins a new countdown.
    m_intervalMs = qMax(1, ms);
    if (m_timer->isActive())
        m_timer->start(m_intervalMs);
}

void LocalVideoSource::start()
{
    if (m_running)
        return;
    m_running = true;
    if (startCamera())
        return;
    m_timer->start(m_intervalMs);
}

void LocalVideoSource::stop()
{
    m_running = false;
    m_timer->stop();
    if (m_camera) {
        // The camera goes before the surface, which it was given as its viewfinder.
        m_camera->stop();
        delete m_camera;
        m_camera = nullptr;
    }
    delete m_surface;
    m_surface = nullptr;
}

void LocalVideoSource::generate()
{
    emit frameReady(TestPicture::frame(m_size.width(), m_size.height(), m_frameNumber++));
}

bool LocalVideoSource::startCamera()
{
    if (m_cameraId.isEmpty())
        return false;
    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    for (const QCameraInfo &info : cameras) {
        if (info.deviceName() != m_cameraId)
            continue;
        m_surface = new CameraI420Surface;
        connect(m_surface, &CameraI420Surface::frameReady, this, &LocalVideoSource::frameReady);
        m_camera = new QCamera(info);
        m_camera->setViewfinder(m_surface);
        m_camera->start();
        if (m_camera->error() != QCamera::NoError) {
            qDebug() << "LocalVideoSource::startCamera failed" << m_camera->errorString();
            // Both pointers return to null so that usesCamera() stays false and start() falls back
            // to the timer.
            delete m_camera;
            m_camera = nullptr;
            delete m_surface;
            m_surface = nullptr;
            return false;
        }
        return true;
    }
    return false;
}
