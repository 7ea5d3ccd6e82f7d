/*
 * Converts raw camera and remote frames to RGB images and emits them with their uid and rotation.
 * Both callbacks check the planes first, then share toImage, each with its own reusable buffer.
 * Unusable frames return false and emit nothing.
 */
#include "AgoraPacketObserver.h"

#include "YuvRgbTable.h"

AgoraPacketObserver::AgoraPacketObserver(int previewWidth, int previewHeight, QObject *parent)
    : QObject(parent)
    , m_previewWidth(previewWidth)
    , m_previewHeight(previewHeight)
{
}

QImage AgoraPacketObserver::toImage(const RtcAVideoFrame &frame, QByteArray &buffer)
{
    if (!YuvRgbTable::toRgb888(frame.width, frame.height, frame.yBuffer, frame.yStride, frame.uBuffer,
                               frame.uStride, frame.vBuffer, frame.vStride, buffer))
        return QImage();
    // The row length is given because QImage otherwise expects rows padded to 4 bytes: a 638-pixel
    // row is 1914 bytes here, not 1916.
    const QImage wrapped(reinterpret_cast<const uchar *>(buffer.constData()), frame.width, frame.height,
                         frame.width * 3, QImage::Format_RGB888);
    // The wrapper only points into the buffer, which the next frame overwrites; the deep copy lets
    // the image outlive it in a queued signal.
    return wrapped.copy();
}

bool AgoraPacketObserver::onCaptureVideoFrame(RtcAVideoFrame &frame)
{
    // A frame without planes, or with strides shorter than its rows, is not
    // a picture we can read safely.
    if (!YuvRgbTable::isUsable(frame.width, frame.height, frame.yBuffer, frame.yStride, frame.uBuffer,
                               frame.uStride, frame.vBuffer, frame.vStride))
        return false;
    QImage image = toImage(frame, m_localBuffer);
    // The picture is stretched to exactly the preview size, whatever its proportions.
    if (!image.isNull())
        image = image.scaled(m_previewWidth, m_previewHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    emit renderVideoFrameImage(0, image, frame.rotation);
    return true;
}

bool AgoraPacketObserver::onRenderVideoFrame(quint32 uid, RtcAVideoFrame &frame)
{
    // uid 0 is the own camera's place on screen: a remote frame never takes it.
    if (uid == 0)
        return false;
    if (!YuvRgbTable::isUsable(frame.width, frame.height, frame.yBuffer, frame.yStride, frame.uBuffer,
                               frame.uStride, frame.vBuffer, frame.vStride))
        return false;
    // Remote users share m_remoteBuffer, so conversions must take turns. The capture path has its
    // own buffer and does not take this lock.
    QMutexLocker lock(&m_lock);
    const QImage image = toImage(frame, m_remoteBuffer);
    emit renderVideoFrameImage(uid, image, frame.rotation);
    return true;
}
