#include "VideoRender.h"

#include "AudioVideoManager.h"

#include <QPainter>
#include <QTransform>

VideoRender::VideoRender(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setRenderTarget(QQuickPaintedItem::FramebufferObject);
    connect(AudioVideoManager::getInstance(), &AudioVideoManager::renderVideoFrameImage, this,
            &VideoRender::onRenderVideoFrameImage);
}

QString VideoRender::imageId() const
{
    return QString::number(m_userId);
}

void VideoRender::setImageId(const QString &id)
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    m_userId = ok ? value : 0;
}

QImage VideoRender::fitted(const QImage &image, int rotation, const QSize &itemSize)
{
    QTransform turn;
    turn.rotate(rotation);
    const QImage turned = rotation ? image.transformed(turn, Qt::FastTransformation) : image;
    return turned.scaled(itemSize, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
}

QPoint VideoRender::paintOrigin(const QSize &imageSize, const QSize &itemSize)
{
    return QPoint(-(imageSize.width() - itemSize.width()) / 2, -(imageSize.height() - itemSize.height()) / 2);
}

void VideoRender::onRenderVideoFrameImage(uint uid, QImage image, int rotation)
{
    if (qint64(uid) != m_userId)
        return;
    m_image = fitted(image, rotation, QSize(int(width()), int(height())));
    update();
}

void VideoRender::paint(QPainter *painter)
{
    if (m_userId == -1 || m_image.isNull())
        return;
    painter->drawImage(paintOrigin(m_image.size(), QSize(int(width()), int(height()))), m_image);
}
