/*
 * Turns planar YUV frames with halved chroma into packed RGB bytes, covering each row in up to
 * three stretches: AVX2 vectors, then SSSE3 vectors, then the table loop. Each vector stage
 * returns the column where the next one starts, so the stages must run in that order and hand over
 * an even column. The public conversions check the arguments and size the output first; the
 * helpers rely on that and check nothing themselves. The tables and shuffle masks are built on
 * first use and only read afterwards.
 */
#include "YuvRgbTable.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMO_YUV_SSSE3 1
#endif

namespace {

// round(numerator * d / denominator), halves away from zero, in integers.
int roundedTerm(int numerator, int denominator, int d)
{
    // For 1402/1000 and d = -128, n is -179456, the magnitude is (358912 + 1000) / 2000 = 179 and
    // the result -179. Even the largest product used here, 71414 * 128, stays far inside int when
    // doubled.
    const int n = numerator * d;
    const int magnitude = (qAbs(n) * 2 + denominator) / (2 * denominator);
    return n < 0 ? -magnitude : magnitude;
}

// Chroma terms indexed by the raw sample byte, and a clamp table that saves the range comparisons
// per output byte. The green terms are stored unnegated; the users subtract them.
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
            // 128 is neutral chroma: all its terms are 0, so R, G and B equal Y.
            const int d = i - 128;
            r[i] = roundedTerm(1402, 1000, d);
            gu[i] = roundedTerm(34414, 100000, d);
            gv[i] = roundedTerm(71414, 100000, d);
            b[i] = roundedTerm(1772, 1000, d);
        }
        // Entry i stands for the value i - 256: entry 93 means -163 and gives 0, entry 300 gives
        // 44, entry 700 means 444 and gives 255.
        for (int i = 0; i < 768; ++i)
            clamp[i] = uchar(qBound(0, i - 256, 255));
    }
};

const Tables &tables()
{
    // A local static is initialised once, even when several threads ask for it first at the same
    // moment.
    static const Tables t;
    return t;
}

} // namespace

int YuvRgbTable::rTermOfV(int v)
{
    // The mask keeps the index inside the 256 entries: 256 reads entry 0 and -1 reads entry 255.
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
    // Keeps width * 3 * height within int for the callers' resize: 16384 * 3 * 16384 is 805306368.
    constexpr int kMaxSide = 16384;
    if (!y || !u || !v)
        return false;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // Odd widths round up: 5 pixels need 3 chroma samples. Buffer lengths are not known here, so
    // the caller must supply height rows of Y and (height + 1) / 2 rows of U and V.
    const int chromaWidth = (width + 1) / 2;
    return yStride >= width && uStride >= chromaWidth && vStride >= chromaWidth;
}

namespace {

// Columns [firstColumn, width) of every row, by table.
void tableRows(int width, int height, const uchar *y, int yStride, const uchar *u, int uStride, const uchar *v,
               int vStride, uchar *dst, int firstColumn)
{
    const Tables &t = tables();
    // Plain locals: the output bytes may alias anything, the tables must not be reloaded.
    const int *const rTable = t.r;
    const int *const guTable = t.gu;
    const int *const gvTable = t.gv;
    const int *const bTable = t.b;
    // Points at the entry for 0, so negative sums are valid indexes: Y 16 with V 0 gives 16 - 179
    // = -163, which reads 0.
    const uchar *const clamp = t.clamp + 256;
    const int rowBytes = width * 3;
    const int pairs = width / 2;

    for (int i = 0; i < height; ++i) {
        // The 64-bit product keeps row offsets from overflowing with large strides. __restrict
        // promises the compiler that the output overlaps none of the planes.
        const uchar *__restrict yRow = y + qint64(i) * yStride;
        const uchar *__restrict uRow = u + qint64(i / 2) * uStride;
        const uchar *__restrict vRow = v + qint64(i / 2) * vStride;
        // firstColumn must be even, because the loop below starts at chroma sample firstColumn /
        // 2.
        uchar *__restrict d = dst + qint64(i) * rowBytes + firstColumn * 3;
        // Two pixels share one chroma sample.
        for (int k = firstColumn / 2; k < pairs; ++k) {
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
        // The last pixel of an odd row has a chroma sample to itself: with width 5, pixel 4 uses
        // sample 2. By now d already points at its three bytes.
        if (width & 1) {
            const int cu = uRow[pairs];
            const int cv = vRow[pairs];
            const int y0 = yRow[width - 1];
            d[0] = clamp[y0 + rTable[cv]];
            d[1] = clamp[y0 - guTable[cu] - gvTable[cv]];
            d[2] = clamp[y0 + bTable[cu]];
        }
    }
}

#ifdef LUMO_YUV_SSSE3
// One chroma term of 8 samples: round(c * (s - 128)), halves away from zero,
// as (|d| << shift) * k / 2^15 rounded, with d's sign. The constants give
// exactly the table's value for every |d| up to 128.
__attribute__((target("ssse3"))) inline __m128i chromaTerm(__m128i magnitude, __m128i d, int shift, short k)
{
    // 1.402 * 32768 is about 45941, too large for a signed 16-bit constant, so the magnitude is
    // doubled and the constant halved to 22970. For d = 100 that is 200 * 22970 / 32768 = 140.2,
    // rounded to 140.
    const __m128i scaled = shift ? _mm_slli_epi16(magnitude, shift) : magnitude;
    // The multiply rounds halves upwards, which is away from zero only for positive values; hence
    // the magnitude goes in and the sign is put back last.
    return _mm_sign_epi16(_mm_mulhrs_epi16(scaled, _mm_set1_epi16(k)), d);
}

// Byte k of output block j comes from plane (16j + k) % 3, pixel (16j + k) / 3.
struct InterleaveMasks
{
    // The aligned loads in storePixels and avx2Columns need this alignment.
    alignas(16) uchar m[3][3][16];
    InterleaveMasks()
    {
        for (int j = 0; j < 3; ++j)
            for (int plane = 0; plane < 3; ++plane)
                for (int k = 0; k < 16; ++k) {
                    const int o = 16 * j + k;
                    // A shuffle index with the top bit set yields 0, so the three shuffled planes
                    // can simply be ORed. Byte 0 of block 1 is o = 16: plane 1 (green), pixel 5.
                    m[j][plane][k] = o % 3 == plane ? uchar(o / 3) : 0x80;
                }
    }
};

// Writes exactly 48 bytes for 16 pixels. The terms hold 8 values, one for each pair of pixels.
__attribute__((target("ssse3"))) inline void storePixels(uchar *d, __m128i yBytes, __m128i rt, __m128i gt,
                                                         __m128i bt, const InterleaveMasks &masks)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i yLow = _mm_unpacklo_epi8(yBytes, zero);
    const __m128i yHigh = _mm_unpackhi_epi8(yBytes, zero);
    // Each chroma term serves two neighbouring pixels; packus clamps to 0-255.
    const __m128i r = _mm_packus_epi16(_mm_add_epi16(yLow, _mm_unpacklo_epi16(rt, rt)),
                                       _mm_add_epi16(yHigh, _mm_unpackhi_epi16(rt, rt)));
    const __m128i g = _mm_packus_epi16(_mm_sub_epi16(yLow, _mm_unpacklo_epi16(gt, gt)),
                                       _mm_sub_epi16(yHigh, _mm_unpackhi_epi16(gt, gt)));
    const __m128i b = _mm_packus_epi16(_mm_add_epi16(yLow, _mm_unpacklo_epi16(bt, bt)),
                                       _mm_add_epi16(yHigh, _mm_unpackhi_epi16(bt, bt)));
    for (int j = 0; j < 3; ++j) {
        const __m128i *m = reinterpret_cast<const __m128i *>(masks.m[j]);
        const __m128i block = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(r, _mm_load_si128(m)),
                                                        _mm_shuffle_epi8(g, _mm_load_si128(m + 1))),
                                           _mm_shuffle_epi8(b, _mm_load_si128(m + 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 16 * j), block);
    }
}

// Columns from `from` on, 16 pixels at a time over both rows of each chroma
// row; returns the first column left to the table loop.
__attribute__((target("ssse3"))) int ssse3Columns(int from, int width, int height, const uchar *y, int yStride,
                                                  const uchar *u, int uStride, const uchar *v, int vStride, uchar *dst)
{
    static const InterleaveMasks masks;
    // Rounds down to whole groups of 16, so no load or store passes the row's end: from 96 with
    // width 120 gives 112.
    const int end = from + (width - from) / 16 * 16;
    const int rowBytes = width * 3;
    const __m128i zero = _mm_setzero_si128();
    const __m128i centre = _mm_set1_epi16(128);
    for (int i = 0; i < height; i += 2) {
        const uchar *uRow = u + qint64(i / 2) * uStride;
        const uchar *vRow = v + qint64(i / 2) * vStride;
        const uchar *yRow0 = y + qint64(i) * yStride;
        // With an odd height the last chroma row serves one row only; there is no second one to
        // read or write.
        const uchar *yRow1 = i + 1 < height ? yRow0 + yStride : nullptr;
        uchar *d0 = dst + qint64(i) * rowBytes;
        for (int x = from; x < end; x += 16) {
            // Loads just the 8 chroma bytes that 16 pixels need, then widens them to 16 bits so
            // that the subtraction can go negative.
            const __m128i du = _mm_sub_epi16(
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(uRow + x / 2)), zero), centre);
            const __m128i dv = _mm_sub_epi16(
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(vRow + x / 2)), zero), centre);
            const __m128i au = _mm_abs_epi16(du);
            const __m128i av = _mm_abs_epi16(dv);
            // The terms are computed once and used for both rows, which share this chroma row.
            const __m128i rt = chromaTerm(av, dv, 1, 22970);
            const __m128i gt = _mm_add_epi16(chromaTerm(au, du, 0, 11274), chromaTerm(av, dv, 0, 23387));
            const __m128i bt = chromaTerm(au, du, 1, 29033);
            storePixels(d0 + 3 * x, _mm_loadu_si128(reinterpret_cast<const __m128i *>(yRow0 + x)), rt, gt, bt, masks);
            if (yRow1)
                storePixels(d0 + rowBytes + 3 * x, _mm_loadu_si128(reinterpret_cast<const __m128i *>(yRow1 + x)), rt,
                            gt, bt, masks);
        }
    }
    return end;
}

// The same terms and clamping 32 pixels at a time. The 256-bit operations
// work on two 128-bit lanes: pixels 0-15 in the low one, 16-31 in the high.
__attribute__((target("avx2"))) inline __m256i chromaTerm32(__m256i magnitude, __m256i d, int shift, short k)
{
    const __m256i scaled = shift ? _mm256_slli_epi16(magnitude, shift) : magnitude;
    return _mm256_sign_epi16(_mm256_mulhrs_epi16(scaled, _mm256_set1_epi16(k)), d);
}

// Writes 96 bytes for 32 pixels. Unpacking and packing both stay inside a lane, so the pack
// restores the pixel order that the unpack split up.
__attribute__((target("avx2"))) inline void storePixels32(uchar *d, __m256i yBytes, __m256i rt, __m256i gt,
                                                          __m256i bt, const __m256i masks[3][3])
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i yLow = _mm256_unpacklo_epi8(yBytes, zero);
    const __m256i yHigh = _mm256_unpackhi_epi8(yBytes, zero);
    const __m256i r = _mm256_packus_epi16(_mm256_add_epi16(yLow, _mm256_unpacklo_epi16(rt, rt)),
                                          _mm256_add_epi16(yHigh, _mm256_unpackhi_epi16(rt, rt)));
    const __m256i g = _mm256_packus_epi16(_mm256_sub_epi16(yLow, _mm256_unpacklo_epi16(gt, gt)),
                                          _mm256_sub_epi16(yHigh, _mm256_unpackhi_epi16(gt, gt)));
    const __m256i b = _mm256_packus_epi16(_mm256_add_epi16(yLow, _mm256_unpacklo_epi16(bt, bt)),
                                          _mm256_add_epi16(yHigh, _mm256_unpackhi_epi16(bt, bt)));
    __m256i block[3];
    for (int j = 0; j < 3; ++j)
        block[j] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(r, masks[j][0]),
                                                   _mm256_shuffle_epi8(g, masks[j][1])),
                                   _mm256_shuffle_epi8(b, masks[j][2]));
    // Low lanes hold bytes 0-47, high lanes 48-95, 16 per block.
    auto *out = reinterpret_cast<__m256i *>(d);
    // Puts the lanes into output order: bytes 0-31 here, then 32-47 from block 2's low lane with
    // 48-63 from block 0's high lane, then 64-95.
    _mm256_storeu_si256(out, _mm256_permute2x128_si256(block[0], block[1], 0x20));
    _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(block[2], block[0], 0x30));
    _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(block[1], block[2], 0x31));
}

__attribute__((target("avx2"))) int avx2Columns(int width, int height, const uchar *y, int yStride, const uchar *u,
                                                int uStride, const uchar *v, int vStride, uchar *dst)
{
    static const InterleaveMasks interleave;
    // The byte shuffle indexes each lane separately, so both lanes get the same 16-byte mask.
    __m256i masks[3][3];
    for (int j = 0; j < 3; ++j)
        for (int plane = 0; plane < 3; ++plane)
            masks[j][plane] = _mm256_broadcastsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i *>(interleave.m[j][plane])));
    const int end = width / 32 * 32;
    const int rowBytes = width * 3;
    const __m256i centre = _mm256_set1_epi16(128);
    for (int i = 0; i < height; i += 2) {
        const uchar *uRow = u + qint64(i / 2) * uStride;
        const uchar *vRow = v + qint64(i / 2) * vStride;
        const uchar *yRow0 = y + qint64(i) * yStride;
        const uchar *yRow1 = i + 1 < height ? yRow0 + yStride : nullptr;
        uchar *d0 = dst + qint64(i) * rowBytes;
        for (int x = 0; x < end; x += 32) {
            // This widening runs in order across the lanes, samples 0-7 low and 8-15 high, which
            // matches the lanes of the Y pixels they belong to. Unpacking within lanes would pair
            // them wrongly.
            const __m256i du = _mm256_sub_epi16(
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(uRow + x / 2))), centre);
            const __m256i dv = _mm256_sub_epi16(
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(vRow + x / 2))), centre);
            const __m256i au = _mm256_abs_epi16(du);
            const __m256i av = _mm256_abs_epi16(dv);
            const __m256i rt = chromaTerm32(av, dv, 1, 22970);
            const __m256i gt = _mm256_add_epi16(chromaTerm32(au, du, 0, 11274), chromaTerm32(av, dv, 0, 23387));
            const __m256i bt = chromaTerm32(au, du, 1, 29033);
            storePixels32(d0 + 3 * x, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(yRow0 + x)), rt, gt, bt,
                          masks);
            if (yRow1)
                storePixels32(d0 + rowBytes + 3 * x,
                              _mm256_loadu_si256(reinterpret_cast<const __m256i *>(yRow1 + x)), rt, gt, bt, masks);
        }
    }
    return end;
}

bool hasSsse3()
{
    // The processor is asked once. Functions with a target attribute may run only after such a
    // check, or they hit an illegal instruction.
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

bool YuvRgbTable::toRgb888ByTable(int width, int height, const uchar *y, int yStride, const uchar *u, int uStride,
                                  const uchar *v, int vStride, QByteArray &out)
{
    // Checked before the resize, so a refused frame leaves the output as it was.
    if (!isUsable(width, height, y, yStride, u, uStride, v, vStride))
        return false;
    out.resize(width * 3 * height);
    tableRows(width, height, y, yStride, u, uStride, v, vStride, reinterpret_cast<uchar *>(out.data()), 0);
    return true;
}

bool YuvRgbTable::toRgb888(int width, int height, const uchar *y, int yStride, const uchar *u, int uStride,
                           const uchar *v, int vStride, QByteArray &out)
{
    if (!isUsable(width, height, y, yStride, u, uStride, v, vStride))
        return false;
    out.resize(width * 3 * height);
    uchar *const dst = reinterpret_cast<uchar *>(out.data());
    // For width 120 with both instruction sets, AVX2 covers columns 0-95, SSSE3 96-111 and the
    // table 112-119.
    int firstColumn = 0;
#ifdef LUMO_YUV_SSSE3
    // The widest vectors first, what is left of a row 16 pixels at a time, then by table.
    if (hasAvx2())
        firstColumn = avx2Columns(width, height, y, yStride, u, uStride, v, vStride, dst);
    // Starts at column 0 when AVX2 is absent and so does the whole vector part by itself.
    if (hasSsse3())
        firstColumn = ssse3Columns(firstColumn, width, height, y, yStride, u, uStride, v, vStride, dst);
#endif
    if (firstColumn < width)
        tableRows(width, height, y, yStride, u, uStride, v, vStride, dst, firstColumn);
    return true;
}
