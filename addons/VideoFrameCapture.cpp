/*
 * Feeds pictures from one source, chosen at construction, through a surface and out as
 * renderVideoFrame. start() and stop() switch that source, and m_running also holds back pictures
 * that reach the surface while stopped.
 */
#include "VideoFrameCapture.h"

#include "classroom/av/CameraCapture.h"
#include "pc-common/devicetest/I420Snapshot.h"
#include "platform/rtc/RtcSimulation.h"
#include "platform/rtc/TestPicture.h"

#include <QCamera>
#include <QCameraInfo>
#include <QDebug>
#include <QTimer>
#include <QVideoFrame>

namespace {
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
}

VideoFrameCapture::VideoFrameCapture(QObject *parent)
    : QObject(parent)
    , m_surface(new CameraCapture(this))
{
    connect(m_surface, &CameraCapture::sendData, this, &VideoFrameCapture::onSurfaceImage);
    // Decided once: a camera plugged in later is not picked up. Exactly one of m_camera and
    // m_testPicture is set afterwards, which start() relies on.
    if (!QCameraInfo::defaultCamera().isNull()) {
        m_camera = new QCamera(QCameraInfo::defaultCamera(), this);
        m_camera->setCaptureMode(QCamera::CaptureStillImage);
        m_camera->setViewfinder(m_surface);
        m_camera->setCaptureMode(QCamera::CaptureVideo);
        return;
    }
    m_testPicture = new QTimer(this);
    connect(m_testPicture, &QTimer::timeout, this, &VideoFrameCapture::presentTestPicture);
}

VideoFrameCapture::~VideoFrameCapture()
{
    stop();
}

void VideoFrameCapture::start()
{
    // Set first, so a picture delivered during the start is not lost.
    m_running = true;
    if (m_camera) {
        m_camera->start();
        return;
    }
    // At least 1 ms, because a QTimer with interval 0 fires on every pass of the event loop.
    m_testPicture->start(qMax(1, RtcSimulation::instance()->frameIntervalMs()));
}

void VideoFrameCapture::stop()
{
    m_running = false;
    if (m_camera)
        m_camera->stop();
    else if (m_testPicture)
        m_testPicture->stop();
}

void VideoFrameCapture::onSurfaceImage(const QImage &image)
{
    if (m_running)
        emit renderVideoFrame(image.rgbSwapped());
}

void VideoFrameCapture::presentTestPicture()
{
    const I420Frame f = TestPicture::frame(kPictureWidth, kPictureHeight, m_frameNumber++);
    // fromRawData copies nothing, so these arrays are valid only while f lives.
    const auto plane = [](const uchar *data, int size) {
        return QByteArray::fromRawData(reinterpret_cast<const char *>(data), size);
    };
    // Each plane's size is its stride times its rows; the two colour planes count their rows by
    // chromaHeight().
    const QImage rgb = devicetest::I420Snapshot::toImage(
        f.width(), f.height(), f.yStride(), plane(f.y(), f.yStride() * f.height()), f.uStride(),
        plane(f.u(), f.uStride() * f.chromaHeight()), f.vStride(), plane(f.v(), f.vStride() * f.chromaHeight()));
    // The same way in as a camera's picture.
    static_cast<QAbstractVideoSurface *>(m_surface)->present(QVideoFrame(rgb.convertToFormat(QImage::Format_RGB32)));
}
