#pragma once
#include "I420Frame.h"

#include <QAbstractVideoSurface>

// Viewfinder surface of the stand-ins' own camera: every camera picture
// leaves as an I420 frame, the form the engines hand to their observers.
class CameraI420Surface : public QAbstractVideoSurface
{
    Q_OBJECT
public:
    explicit CameraI420Surface(QObject *parent = nullptr);

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType type = QAbstractVideoBuffer::NoHandle) const override;
    bool present(const QVideoFrame &frame) override;

    // The conversion itself, so that it can be tried without a camera.
    static I420Frame toI420(const QVideoFrame &frame);

signals:
    void frameReady(const I420Frame &frame);
};
