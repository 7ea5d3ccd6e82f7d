/*
 * Turns camera frames of several pixel formats into I420 through libyuv. The camera calls
 * present(), which converts with toI420() and emits frameReady only for a usable result. toI420()
 * maps the frame, picks the conversion by pixel format, and unmaps before it returns; a null
 * I420Frame stands for any failure. The result owns its bytes, so it stays valid after the camera
 * takes its buffer back.
 */
#include "CameraI420Surface.h"

#include <QDebug>
#include <QImage>

#include <libyuv.h>

CameraI420Surface::CameraI420Surface(QObject *parent)
    : QAbstractVideoSurface(parent)
{
}

QList<QVideoFrame::PixelFormat> CameraI420Surface::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const
{
    // Only frames in ordinary memory are accepted, since the conversion needs to map and read
    // their bytes.
    if (type != QAbstractVideoBuffer::NoHandle)
        return {};
    return {QVideoFrame::Format_YUV420P, QVideoFrame::Format_NV12, QVideoFrame::Format_YUYV,
            QVideoFrame::Format_UYVY, QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32};
}

bool CameraI420Surface::present(const QVideoFrame &frame)
{
    I420Frame out = toI420(frame);
    if (out.isNull())
        return false;
    emit frameReady(out);
    return true;
}

I420Frame CameraI420Surface::toI420(const QVideoFrame &frame)
{
    // map() is not const, so it is called on a copy; copying a QVideoFrame shares the buffer and
    // not the pixels.
    QVideoFrame copy(frame);
    if (!copy.isValid() || !copy.map(QAbstractVideoBuffer::ReadOnly))
        return I420Frame();
    const int w = copy.width();
    const int h = copy.height();
    I420Frame out(w, h);
    // A width or height of 0 gives a null frame; the mapping must still be undone.
    if (out.isNull()) {
        copy.unmap();
        return out;
    }
    const uchar *bits = copy.bits();
    // Stays -1 when no conversion runs, so an unknown format ends in the failure branch below.
    int rc = -1;
    switch (copy.pixelFormat()) {
    case QVideoFrame::Format_YUV420P:
        rc = libyuv::I420Copy(copy.bits(0), copy.bytesPerLine(0), copy.bits(1), copy.bytesPerLine(1),
                              copy.bits(2), copy.bytesPerLine(2), out.y(), out.yStride(), out.u(), out.uStride(),
                              out.v(), out.vStride(), w, h);
        break;
    case QVideoFrame::Format_NV12:
        rc = libyuv::NV12ToI420(copy.bits(0), copy.bytesPerLine(0), copy.bits(1), copy.bytesPerLine(1), out.y(),
                                out.yStride(), out.u(), out.uStride(), out.v(), out.vStride(), w, h);
        break;
    case QVideoFrame::Format_YUYV:
        rc = libyuv::YUY2ToI420(bits, copy.bytesPerLine(), out.y(), out.yStride(), out.u(), out.uStride(), out.v(),
                                out.vStride(), w, h);
        break;
    case QVideoFrame::Format_UYVY:
        rc = libyuv::UYVYToI420(bits, copy.bytesPerLine(), out.y(), out.yStride(), out.u(), out.uStride(), out.v(),
                                out.vStride(), w, h);
        break;
    case QVideoFrame::Format_RGB32:
    case QVideoFrame::Format_ARGB32:
        // libyuv's "ARGB" is the little-endian 0xAARRGGBB word Qt uses.
        rc = libyuv::ARGBToI420(bits, copy.bytesPerLine(), out.y(), out.yStride(), out.u(), out.uStride(), out.v(),
                                out.vStride(), w, h);
        break;
    default: {
        // Formats outside the offered list can still arrive through a direct call of toI420();
        // those QImage knows take a detour over ARGB32.
        const QImage::Format fmt = QVideoFrame::imageFormatFromPixelFormat(copy.pixelFormat());
        if (fmt != QImage::Format_Invalid) {
            // The inner QImage only wraps the mapped bytes, while the converted one has its own.
            const QImage argb = QImage(bits, w, h, copy.bytesPerLine(), fmt).convertToFormat(QImage::Format_ARGB32);
            rc = libyuv::ARGBToI420(argb.constBits(), argb.bytesPerLine(), out.y(), out.yStride(), out.u(),
                                    out.uStride(), out.v(), out.vStride(), w, h);
        }
        break;
    }
    }
    // The source pointers are valid only while mapped, so this must follow the conversions.
    copy.unmap();
    if (rc != 0) {
        qDebug() << "CameraI420Surface::toI420 unsupported frame" << copy.pixelFormat();
        return I420Frame();
    }
    return out;
}
