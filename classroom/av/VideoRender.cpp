/*
 * Paints the pictures of one user, filling the item and cropping what sticks out. setOptions must
 * come before the first item is built, since the constructor takes its frame source from there.
 */
#include "VideoRender.h"

#include <QDebug>
#include <QPainter>
#include <QTransform>

namespace {
VideoRender::Options &options()
{
    static VideoRender::Options o;
    return o;
}
} // namespace

void VideoRender::setOptions(const Options &o)
{
    options() = o;
}

VideoRender::VideoRender(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setRenderTarget(QQuickPaintedItem::FramebufferObject);
    QObject *source = options().frameSource ? options().frameSource() : nullptr;
    // The source is known only as a QObject, so the connection is made by signature text, and a
    // mismatch shows only at run time.
    if (!source)
        qWarning() << "VideoRender::VideoRender no frame source set";
    else
        connect(source, SIGNAL(renderVideoFrameImage(uint, QImage, int)), this,
                SLOT(onRenderVideoFrameImage(uint, QImage, int)));
}

QString VideoRender::imageId() const
{
    return QString::number(m_userId);
}

void VideoRender::setImageId(const QString &id)
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    // Text that is no number selects user 0, while "-1" selects nobody and keeps paint from
    // drawing.
    m_userId = ok ? value : 0;
}

QImage VideoRender::fitted(const QImage &image, int rotation, const QSize &itemSize)
{
    QTransform turn;
    turn.rotate(rotation);
    const QImage turned = rotation ? image.transformed(turn, Qt::FastTransformation) : image;
    return turned.scaled(itemSize, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
}

// Centres the overhang: a 640 x 320 picture in a 200 x 200 item is scaled to 400 x 200 and drawn
// from x = -100.
QPoint VideoRender::paintOrigin(const QSize &imageSize, const QSize &itemSize)
{
    return QPoint(-(imageSize.width() - itemSize.width()) / 2, -(imageSize.height() - itemSize.height()) / 2);
}

void VideoRender::onRenderVideoFrameImage(uint uid, QImage image, int rotation)
{
    // Compared in 64 bits, so that -1 cannot match the largest uint.
    if (qint64(uid) != m_userId)
        return;
    m_image = fitted(image, options().turnByRotation ? rotation : 0, QSize(int(width()), int(height())));
    update();
}

void VideoRender::paint(QPainter *painter)
{
    if (m_userId == -1 || m_image.isNull())
        return;
    painter->drawImage(paintOrigin(m_image.size(), QSize(int(width()), int(height()))), m_image);
}
