#pragma once
#include "platform/rtc/RtcAEngine.h"

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QObject>

// Turns channel A's raw I420 frames into images: the own camera (uid 0)
// scaled to the preview size, remote users at their own size. Called on the
// engine's threads; the signal reaches GUI-thread receivers queued.
class AgoraPacketObserver : public QObject, public RtcAFrameObserver
{
    Q_OBJECT
public:
    AgoraPacketObserver(int previewWidth, int previewHeight, QObject *parent = nullptr);

    bool onCaptureVideoFrame(RtcAVideoFrame &frame) override;
    bool onRenderVideoFrame(quint32 uid, RtcAVideoFrame &frame) override;

    int previewWidth() const { return m_previewWidth; }
    int previewHeight() const { return m_previewHeight; }

signals:
    void renderVideoFrameImage(uint uid, QImage image, int rotation);

private:
    static QImage toImage(const RtcAVideoFrame &frame, QByteArray &buffer);

    QMutex m_lock;
    QByteArray m_localBuffer;
    QByteArray m_remoteBuffer;
    int m_previewWidth;
    int m_previewHeight;
};
