/*
 * Converts a camera frame's I420 planes to an RGB image and keeps one picture at a time on disk.
 * toImage() stands alone and holds no state; save() takes its result, or another image, and works
 * through the file name held in m_name. From that name lastPath() builds the path that remove()
 * deletes before the next picture is written.
 */
#include "I420Snapshot.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTime>

namespace devicetest {

namespace {

inline uchar clamped(double value)
{
    // int() drops the fraction toward zero, so 254.9 gives 254 and -0.5 gives 0; the bounds then
    // catch sums such as 255 + 1.402 * 127, about 433.
    const int v = int(value);
    return uchar(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

QImage I420Snapshot::toImage(int width, int height, int yStride, const QByteArray &y, int uStride, const QByteArray &u,
                             int vStride, const QByteArray &v)
{
    const int chromaWidth = (width + 1) / 2;
    const int chromaRows = (height + 1) / 2;
    if (width <= 0 || height <= 0 || yStride < width || uStride < chromaWidth || vStride < chromaWidth)
        return QImage();
    // The last row needs only its visible bytes, not a whole stride: width 4, height 2 and stride
    // 8 need 8 * 1 + 4 = 12. The qint64 products keep large strides from overflowing int.
    if (qint64(y.size()) < qint64(yStride) * (height - 1) + width
        || qint64(u.size()) < qint64(uStride) * (chromaRows - 1) + chromaWidth
        || qint64(v.size()) < qint64(vStride) * (chromaRows - 1) + chromaWidth)
        return QImage();

    QImage image(width, height, QImage::Format_RGB888);
    const auto *yp = reinterpret_cast<const uchar *>(y.constData());
    const auto *up = reinterpret_cast<const uchar *>(u.constData());
    const auto *vp = reinterpret_cast<const uchar *>(v.constData());
    for (int r = 0; r < height; ++r) {
        uchar *out = image.scanLine(r);
        const uchar *yRow = yp + qint64(yStride) * r;
        // Each chroma plane by its own stride.
        const uchar *uRow = up + qint64(uStride) * (r / 2);
        const uchar *vRow = vp + qint64(vStride) * (r / 2);
        for (int c = 0; c < width; ++c) {
            const double Y = yRow[c];
            const double U = uRow[c / 2] - 128.0;
            const double V = vRow[c / 2] - 128.0;
            *out++ = clamped(Y + 1.402 * V);
            *out++ = clamped(Y - 0.34413 * U - 0.71414 * V);
            *out++ = clamped(Y + 1.772 * U);
        }
    }
    return image;
}

I420Snapshot::I420Snapshot(const QString &folder)
    : m_folder(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder)
{
}

QString I420Snapshot::lastPath() const
{
    return m_name.isEmpty() ? QString() : m_folder + QLatin1Char('/') + m_name + QStringLiteral(".jpg");
}

void I420Snapshot::remove()
{
    if (!m_name.isEmpty())
        QFile::remove(lastPath());
}

QString I420Snapshot::save(const QImage &image)
{
    remove();
    if (!QDir().mkpath(m_folder)) {
        qWarning().noquote() << "I420Snapshot::save no folder" << m_folder;
        return QString();
    }
    // Set before the write, so that after a failed one the next remove() still looks for whatever
    // was left under this name.
    m_name = QString::number(QTime::currentTime().msecsSinceStartOfDay());
    const QString path = lastPath();
    if (!image.save(path)) {
        qWarning().noquote() << "I420Snapshot::save could not write" << path;
        return QString();
    }
    return path;
}

} // namespace devicetest
