/*
 * Keeps one I420 picture per source and hands out scaled copies, as I420 or ARGB. store and read
 * share the slots under one mutex, and a picture's age is judged only when it is read. Both take
 * the time from the caller, so the two must use the same clock.
 */
#include "VideoFrameStore.h"

#include <cstring>
#include <libyuv.h>

namespace {
constexpr qint64 kMaxAgeMs = 1000;
}

// Chroma sizes round up, so odd pictures are covered: 3 x 3 needs 9 + 2 * 2 * 2 = 17 bytes, and
// 640 x 360 needs 345600.
int VideoFrameStore::i420Size(int width, int height)
{
    return width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
}

QSize VideoFrameStore::fitSize(const QSize &stored, int width, int height)
{
    int w = stored.width();
    int h = stored.height();
    if (width >= 1 && height >= 1) {
        // Cross-multiplying compares the aspect ratios without fractions, in 64 bits against
        // overflow. 640 x 480 into 320 x 180 compares 115200 with 153600, so the height limits and
        // the result is 240 x 180.
        if (qint64(stored.width()) * height < qint64(width) * stored.height()) {
            w = int(qint64(stored.width()) * height / stored.height());
            h = height;
        } else {
            w = width;
            h = int(qint64(stored.height()) * width / stored.width());
        }
    }
    return QSize(w & ~1, h & ~1);
}

bool VideoFrameStore::store(const QString &account, const char *data, int size, int width, int height, qint64 nowMs)
{
    if (!data || width <= 0 || height <= 0 || size < i420Size(width, height))
        return false;
    const int bytes = i420Size(width, height);
    QMutexLocker lock(&m_mutex);
    Slot &slot = account.isEmpty() ? m_local : m_remote[account];
    if (slot.buffer.size() < bytes)
        slot.buffer.resize(bytes);
    std::memcpy(slot.buffer.data(), data, size_t(bytes));
    // The buffer may be larger after an earlier, bigger picture, so the bytes in use are recorded
    // separately.
    slot.stored = bytes;
    slot.width = width;
    slot.height = height;
    slot.timeMs = nowMs;
    return true;
}

bool VideoFrameStore::read(const QString &account, int width, int height, Output output, qint64 nowMs,
                           QByteArray *out, QSize *size) const
{
    // Held through scaling and conversion, because the plane pointers lead straight into the
    // slot's buffer.
    QMutexLocker lock(&m_mutex);
    const Slot *slot = &m_local;
    if (!account.isEmpty()) {
        auto it = m_remote.constFind(account);
        if (it == m_remote.constEnd())
            return false;
        slot = &it.value();
    }
    if (slot->stored == 0 || nowMs - slot->timeMs > kMaxAgeMs)
        return false;
    const QSize target = fitSize(QSize(slot->width, slot->height), width, height);
    // Rounding down can leave nothing: a 1 x 1 request ends as 0 x 0.
    if (target.isEmpty())
        return false;

    const int sw = slot->width;
    const int sh = slot->height;
    const auto *sy = reinterpret_cast<const uint8_t *>(slot->buffer.constData());
    const uint8_t *su = sy + sw * sh;
    const uint8_t *sv = su + ((sw + 1) / 2) * ((sh + 1) / 2);
    const int tw = target.width();
    const int th = target.height();

    QByteArray i420;
    if (target == QSize(sw, sh)) {
        i420 = QByteArray(slot->buffer.constData(), slot->stored);
    } else {
        i420.resize(i420Size(tw, th));
        auto *ty = reinterpret_cast<uint8_t *>(i420.data());
        uint8_t *tu = ty + tw * th;
        // The target is even, so half is exact; the stored picture may be odd and needs rounding
        // up.
        uint8_t *tv = tu + (tw / 2) * (th / 2);
        libyuv::I420Scale(sy, sw, su, (sw + 1) / 2, sv, (sw + 1) / 2, sw, sh, ty, tw, tu, tw / 2, tv, tw / 2, tw, th,
                          libyuv::kFilterBilinear);
    }
    // Set before `out` is tested, so a caller can ask for the size alone by passing a null `out`.
    if (size)
        *size = target;
    if (!out)
        return true;
    if (output == I420) {
        *out = i420;
        return true;
    }
    const int cw = (tw + 1) / 2;
    const int ch = (th + 1) / 2;
    const auto *y = reinterpret_cast<const uint8_t *>(i420.constData());
    const uint8_t *u = y + tw * th;
    const uint8_t *v = u + cw * ch;
    out->resize(tw * th * 4);
    libyuv::I420ToARGB(y, tw, u, cw, v, cw, reinterpret_cast<uint8_t *>(out->data()), tw * 4, tw, th);
    return true;
}
