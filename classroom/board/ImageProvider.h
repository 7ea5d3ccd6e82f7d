#pragma once
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QSharedPointer>

// Serves the current page slice to QML ("image://offsetImage/<anything>").
// The QML engine owns the provider; the slice itself lives in a shared holder,
// so the page-image service outlives any engine that held a provider.
class ImageProvider : public QQuickImageProvider
{
public:
    struct Slice
    {
        mutable QMutex lock;
        QImage image;
    };

    explicit ImageProvider(QSharedPointer<Slice> slice);
    ~ImageProvider() override;

    // The slice whatever the id and the requested size; size is left untouched.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    QSharedPointer<Slice> m_slice;
};
