/*
 * Keeps the Y, U and V planes one after the other in a single zero-filled buffer. The strides and
 * heights fix where each plane begins, and both the accessors and fill() rely on those offsets.
 */
#include "I420Frame.h"

#include <cstring>

I420Frame::I420Frame(int width, int height, int yStride, int uvStride)
{
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    // Strides below the row width are raised to it. A tight 5x3 picture has 3x2 chroma planes: U
    // starts at 15, V at 21, and the buffer holds 27 bytes.
    m_yStride = qMax(yStride, width);
    m_uvStride = qMax(uvStride, chromaWidth());
    m_data = QByteArray(vOffset() + m_uvStride * chromaHeight(), '\0');
}

uchar *I420Frame::y()
{
    // data() detaches a shared QByteArray, so writing here leaves copies of the frame unchanged.
    return isNull() ? nullptr : reinterpret_cast<uchar *>(m_data.data());
}

uchar *I420Frame::u()
{
    return isNull() ? nullptr : reinterpret_cast<uchar *>(m_data.data()) + uOffset();
}

uchar *I420Frame::v()
{
    return isNull() ? nullptr : reinterpret_cast<uchar *>(m_data.data()) + vOffset();
}

const uchar *I420Frame::y() const
{
    return isNull() ? nullptr : reinterpret_cast<const uchar *>(m_data.constData());
}

const uchar *I420Frame::u() const
{
    return isNull() ? nullptr : reinterpret_cast<const uchar *>(m_data.constData()) + uOffset();
}

const uchar *I420Frame::v() const
{
    return isNull() ? nullptr : reinterpret_cast<const uchar *>(m_data.constData()) + vOffset();
}

void I420Frame::fill(uchar yValue, uchar uValue, uchar vValue)
{
    if (isNull())
        return;
    uchar *base = reinterpret_cast<uchar *>(m_data.data());
    std::memset(base, yValue, size_t(uOffset()));
    // Each plane is set over its full stride, padding included.
    std::memset(base + uOffset(), uValue, size_t(vOffset() - uOffset()));
    std::memset(base + vOffset(), vValue, size_t(m_data.size() - vOffset()));
}
