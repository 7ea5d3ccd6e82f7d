#include "AgoraPacketObserver.h"

#include "classroom/av/YuvRgbTable.h"

namespace previewer {

AgoraPacketObserver::AgoraPacketObserver(QObject *parent)
    : QObject(parent)
{
}

QImage AgoraPacketObserver::toImage(const RtcAVideoFrame &frame, QByteArray &buffer)
{
    // Chroma is read with its own stride, never beyond width and height.
    if (!YuvRgbTable::toRgb888(frame.width, frame.height, frame.yBuffer, frame.yStride, frame.uBuffer, frame.uStride,
                               frame.vBuffer, frame.vStride, buffer))
        return QImage();
    // The image shares the converted bytes instead of copying them; the next
    // frame then converts into a fresh buffer.
    auto *held = new QByteArray(buffer);
    return QImage(reinterpret_cast<const uchar *>(held->constData()), frame.width, frame.height, frame.width * 3,
                  QImage::Format_RGB888, [](void *bytes) { delete static_cast<QByteArray *>(bytes); }, held);
}

bool AgoraPacketObserver::onCaptureVideoFrame(RtcAVideoFrame &frame)
{
    const QImage image = toImage(frame, m_localBuffer);
    if (image.isNull())
        return false;
    if (m_captureRelay)
        emit renderVideoFrameImage(0, image, frame.rotation);
    return true;
}

bool AgoraPacketObserver::onRenderVideoFrame(quint32 uid, RtcAVideoFrame &frame)
{
    const QImage image = toImage(frame, m_remoteBuffer);
    if (image.isNull())
        return false;
    emit renderVideoFrameImage(uid, image, frame.rotation);
    return true;
}

} // namespace previewer
