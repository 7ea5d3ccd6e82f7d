/*
 * Takes each viewfinder frame, scales it to a fixed size, reverses its bytes and sends the result
 * as an image that owns its memory.
 */
#include "CameraCapture.h"

#include <QDebug>

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 480;
}

CameraCapture::CameraCapture(QObject *parent)
    : QAbstractVideoSurface(parent)
{
}

QList<QVideoFrame::PixelFormat> CameraCapture::supportedPixelFormats(QAbstractVideoBuffer::HandleType) const
{
    // Offering one format for every handle type leaves the conversion to the sender of the frames.
    return {QVideoFrame::Format_RGB32};
}

bool CameraCapture::present(const QVideoFrame &frame)
{
    QVideoFrame copy(frame);
    // Remembers who mapped the frame, so that only a mapping made here is undone.
    const bool mappedHere = !copy.isMapped() && copy.map(QAbstractVideoBuffer::ReadOnly);
    const QImage::Format format = QVideoFrame::imageFormatFromPixelFormat(copy.pixelFormat());
    // A frame we cannot read has no picture to pass on.
    if (!copy.isMapped() || !copy.bits() || format == QImage::Format_Invalid || copy.width() <= 0
        || copy.height() <= 0) {
        qDebug() << "CameraCapture::present unreadable frame" << copy.pixelFormat() << copy.size();
        if (mappedHere)
            copy.unmap();
        return false;
    }
    // Wraps the mapped memory without copying, so scaling and converting must finish before unmap.
    const QImage source(copy.bits(), copy.width(), copy.height(), copy.bytesPerLine(), format);
    const QImage scaled = source.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB888);
    if (mappedHere)
        copy.unmap();

    // Last byte first: the picture turns by 180 degrees and R and B swap.
    const int size = int(scaled.sizeInBytes());
    // A row is 640 * 3 = 1920 bytes, a multiple of four, so there is no padding and all 921600
    // bytes can be reversed in one run.
    m_buffer.resize(size);
    const uchar *src = scaled.constBits();
    uchar *dst = reinterpret_cast<uchar *>(m_buffer.data());
    for (int k = 0; k < size; ++k)
        dst[k] = src[size - 1 - k];

    // The copy is needed because the next frame overwrites m_buffer while receivers may still hold
    // this image.
    m_lastImage = QImage(dst, kWidth, kHeight, kWidth * 3, QImage::Format_RGB888).copy();
    emit sendData(m_lastImage);
    return true;
}
