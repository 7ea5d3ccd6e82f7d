#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace devicetest {

// A preview frame as the picture the device test shows: the I420 planes
// turned into RGB pixel by pixel (full-range coefficients, truncated and
// clamped), saved as a JPEG in one folder that holds at most one snapshot.
class I420Snapshot
{
public:
    // Null when the sizes cannot describe the planes given: width or height
    // not positive, a stride below its plane's width, a plane shorter than
    // its rows. Odd sizes convert (the last chroma sample covers one pixel).
    static QImage toImage(int width, int height, int yStride, const QByteArray &y, int uStride, const QByteArray &u,
                          int vStride, const QByteArray &v);

    // folder empty: the application data location. Created when missing.
    explicit I420Snapshot(const QString &folder = QString());

    QString folder() const { return m_folder; }
    // Replaces the last snapshot with `image` under a new name (the
    // milliseconds since midnight); the new file's path, empty on failure.
    QString save(const QImage &image);
    // Removes the last snapshot.
    void remove();
    QString lastPath() const;

private:
    QString m_folder;
    QString m_name;
};

} // namespace devicetest
