#include "ImageProvider.h"

#include <QMutexLocker>

ImageProvider::ImageProvider(QSharedPointer<Slice> slice)
    : QQuickImageProvider(QQuickImageProvider::Image), m_slice(std::move(slice))
{
}

ImageProvider::~ImageProvider() = default;

QImage ImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(id)
    Q_UNUSED(size)
    Q_UNUSED(requestedSize)
    // QML may ask from its loader thread while the GUI thread cuts a new slice.
    QMutexLocker lock(&m_slice->lock);
    return m_slice->image;
}
