#pragma once
#include <QByteArray>
#include <QMetaType>

// One planar YUV 4:2:0 picture that owns its bytes. The stand-in engines
// hand views of it to their frame observers; strides may exceed the width.
class I420Frame
{
public:
    I420Frame() = default;
    // Strides of 0 mean "tight" (width, and (width + 1) / 2 for chroma).
    I420Frame(int width, int height, int yStride = 0, int uvStride = 0);

    bool isNull() const { return m_width <= 0 || m_height <= 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int chromaWidth() const { return (m_width + 1) / 2; }
    int chromaHeight() const { return (m_height + 1) / 2; }
    int yStride() const { return m_yStride; }
    int uStride() const { return m_uvStride; }
    int vStride() const { return m_uvStride; }

    uchar *y();
    uchar *u();
    uchar *v();
    const uchar *y() const;
    const uchar *u() const;
    const uchar *v() const;

    // Every sample of a plane set to one value (test pictures, grey frames).
    void fill(uchar yValue, uchar uValue, uchar vValue);

private:
    int uOffset() const { return m_yStride * m_height; }
    int vOffset() const { return uOffset() + m_uvStride * chromaHeight(); }

    int m_width = 0;
    int m_height = 0;
    int m_yStride = 0;
    int m_uvStride = 0;
    QByteArray m_data;
};

Q_DECLARE_METATYPE(I420Frame)
