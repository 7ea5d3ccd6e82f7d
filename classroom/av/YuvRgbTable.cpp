#include "YuvRgbTable.h"

namespace {

// round(numerator * d / denominator), halves away from zero, in integers.
int roundedTerm(int numerator, int denominator, int d)
{
    const int n = numerator * d;
    const int magnitude = (qAbs(n) * 2 + denominator) / (2 * denominator);
    return n < 0 ? -magnitude : magnitude;
}

struct Tables
{
    int r[256];
    int gu[256];
    int gv[256];
    int b[256];
    // Y + term lies within -256..511.
    uchar clamp[768];

    Tables()
    {
        for (int i = 0; i < 256; ++i) {
            const int d = i - 128;
            r[i] = roundedTerm(1402, 1000, d);
            gu[i] = roundedTerm(34414, 100000, d);
            gv[i] = roundedTerm(71414, 100000, d);
            b[i] = roundedTerm(1772, 1000, d);
        }
        for (int i = 0; i < 768; ++i)
            clamp[i] = uchar(qBound(0, i - 256, 255));
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

} // namespace

int YuvRgbTable::rTermOfV(int v)
{
    return tables().r[v & 0xff];
}

int YuvRgbTable::gTermOfU(int u)
{
    return tables().gu[u & 0xff];
}

int YuvRgbTable::gTermOfV(int v)
{
    return tables().gv[v & 0xff];
}

int YuvRgbTable::bTermOfU(int u)
{
    return tables().b[u & 0xff];
}

bool YuvRgbTable::isUsable(int width, int height, const uchar *y, int yStride, const uchar *u, int uStride,
                           const uchar *v, int vStride)
{
    constexpr int kMaxSide = 16384;
    if (!y || !u || !v)
        return false;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    const int chromaWidth = (width + 1) / 2;
    return yStride >= width && uStride >= chromaWidth && vStride >= chromaWidth;
}

bool YuvRgbTable::toRgb888(int width, int height, const uchar *y, int yStride, const uchar *u, int uStride,
                           const uchar *v, int vStride, QByteArray &out)
{
    if (!isUsable(width, height, y, yStride, u, uStride, v, vStride))
        return false;
    const Tables &t = tables();
    // Plain locals: the output bytes may alias anything, the tables must not be reloaded.
    const int *const rTable = t.r;
    const int *const guTable = t.gu;
    const int *const gvTable = t.gv;
    const int *const bTable = t.b;
    const uchar *const clamp = t.clamp + 256;
    const int rowBytes = width * 3;
    out.resize(rowBytes * height);
    uchar *const dst = reinterpret_cast<uchar *>(out.data());
    const int pairs = width / 2;

    for (int i = 0; i < height; ++i) {
        const uchar *__restrict yRow = y + qint64(i) * yStride;
        const uchar *__restrict uRow = u + qint64(i / 2) * uStride;
        const uchar *__restrict vRow = v + qint64(i / 2) * vStride;
        uchar *__restrict d = dst + qint64(i) * rowBytes;
        // Two pixels share one chroma sample.
        for (int k = 0; k < pairs; ++k) {
            const int cu = uRow[k];
            const int cv = vRow[k];
            const int rt = rTable[cv];
            const int gt = guTable[cu] + gvTable[cv];
            const int bt = bTable[cu];
            const int y0 = yRow[2 * k];
            const int y1 = yRow[2 * k + 1];
            d[0] = clamp[y0 + rt];
            d[1] = clamp[y0 - gt];
            d[2] = clamp[y0 + bt];
            d[3] = clamp[y1 + rt];
            d[4] = clamp[y1 - gt];
            d[5] = clamp[y1 + bt];
            d += 6;
        }
        if (width & 1) {
            const int cu = uRow[pairs];
            const int cv = vRow[pairs];
            const int y0 = yRow[width - 1];
            d[0] = clamp[y0 + rTable[cv]];
            d[1] = clamp[y0 - guTable[cu] - gvTable[cv]];
            d[2] = clamp[y0 + bTable[cu]];
        }
    }
    return true;
}
