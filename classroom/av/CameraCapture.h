#pragma once
#include <QAbstractVideoSurface>
#include <QByteArray>
#include <QImage>

// Viewfinder surface for the channels that run the camera themselves:
// every camera picture leaves as a 640x480 RGB888 image, turned by 180
// degrees with red and blue swapped, the layout those services take.
class CameraCapture : public QAbstractVideoSurface
{
    Q_OBJECT
public:
    explicit CameraCapture(QObject *parent = nullptr);

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type = QAbstractVideoBuffer::NoHandle) const override;

    QImage lastImage() const { return m_lastImage; }

signals:
    void sendData(QImage image);

private slots:
    bool present(const QVideoFrame &frame) override;

private:
    QImage m_lastImage;
    QByteArray m_buffer;
};
