#pragma once
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

#include <functional>

// A participant's picture on a video tile (QML type "VideoRender" 1.0). It
// shows the frames of one audio/video uid, scaled to cover the item and cut
// evenly on both sides; it keeps the last picture until a newer one comes.
class VideoRender : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString imageId READ imageId WRITE setImageId)
public:
    // What a program's start-up sets before its first tile: the object whose
    // renderVideoFrameImage(uint, QImage, int) feeds the tiles, and whether a
    // frame's rotation is applied.
    struct Options
    {
        std::function<QObject *()> frameSource;
        bool turnByRotation = true;
    };
    static void setOptions(const Options &options);

    explicit VideoRender(QQuickItem *parent = nullptr);

    // Decimal text; text that is no number selects uid 0, the own camera.
    QString imageId() const;
    void setImageId(const QString &id);

    void paint(QPainter *painter) override;

    QImage currentImage() const { return m_image; }

    // The frame as the item keeps it: turned, then scaled (fast) to cover itemSize.
    static QImage fitted(const QImage &image, int rotation, const QSize &itemSize);
    // Where paint puts the kept frame's top-left corner.
    static QPoint paintOrigin(const QSize &imageSize, const QSize &itemSize);

public slots:
    void onRenderVideoFrameImage(uint uid, QImage image, int rotation);

private:
    // -1: nothing to show. Wide enough for every uint uid, so no uid can
    // pass for -1 and none is cut short.
    qint64 m_userId = -1;
    QImage m_image;
};
