#pragma once
#include <QByteArray>
#include <QtGlobal>

// I420 to 24-bit RGB by table: the four chroma terms
//   R = Y + [1.402 (V-128)], G = Y - [0.34414 (U-128)] - [0.71414 (V-128)],
//   B = Y + [1.772 (U-128)]
// ([x] rounded half away from zero) are looked up, then clamped to 0-255.
// No floating point per pixel. toRgb888 computes the same terms in vector
// registers where the processor allows; toRgb888ByTable is the plain table
// loop it must equal byte for byte.
class YuvRgbTable
{
public:
    static int rTermOfV(int v);
    static int gTermOfU(int u);
    static int gTermOfV(int v);
    static int bTermOfU(int u);

    // Writes R, G, B per pixel, width * 3 bytes per row, into `out` (its
    // capacity is reused). False, and `out` untouched, for a missing plane,
    // a size outside 1-16384 or a stride shorter than its row.
    static bool toRgb888(int width, int height, const uchar *y, int yStride, const uchar *u, int uStride,
                         const uchar *v, int vStride, QByteArray &out);
    static bool toRgb888ByTable(int width, int height, const uchar *y, int yStride, const uchar *u, int uStride,
                                const uchar *v, int vStride, QByteArray &out);

    static bool isUsable(int width, int height, const uchar *y, int yStride, const uchar *u, int uStride,
                         const uchar *v, int vStride);
};
