#include "TestPicture.h"

#include <cstring>

I420Frame TestPicture::frame(int width, int height, quint64 frameNumber, quint32 seed)
{
    I420Frame f(width, height);
    if (f.isNull())
        return f;
    const uchar u = uchar(64 + (seed * 37u) % 128u);
    const uchar v = uchar(64 + (seed * 91u + 40u) % 128u);
    f.fill(96, u, v);

    // A bar an eighth of the width wide, one step of 4 pixels per frame.
    const int barWidth = qMax(1, width / 8);
    const int barX = int((frameNumber * 4u) % quint64(width));
    for (int row = 0; row < height; ++row) {
        uchar *line = f.y() + row * f.yStride();
        for (int i = 0; i < barWidth; ++i)
            line[(barX + i) % width] = 235;
    }
    // A dark line moving down, so the picture also changes along its height.
    const int lineY = int((frameNumber * 2u) % quint64(height));
    std::memset(f.y() + lineY * f.yStride(), 16, size_t(width));
    return f;
}
