#pragma once
#include "platform/rtc/RtcAEngine.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

namespace previewer {

// Way A's raw-frame observer: I420 frames to RGB images, each plane read
// with its own stride, the own camera relayed only when asked.
class AgoraPacketObserver : public QObject, public RtcAFrameObserver
{
    Q_OBJECT
public:
    explicit AgoraPacketObserver(QObject *parent = nullptr);

    bool onCaptureVideoFrame(RtcAVideoFrame &frame) override;
    bool onRenderVideoFrame(quint32 uid, RtcAVideoFrame &frame) override;

    void setCaptureRelay(bool relay) { m_captureRelay = relay; }
    bool captureRelay() const { return m_captureRelay; }

    // A null image for a frame that cannot be read whole.
    static QImage toImage(const RtcAVideoFrame &frame, QByteArray &buffer);

signals:
    void renderVideoFrameImage(uint uid, QImage image, int rotation);

private:
    QByteArray m_localBuffer;
    QByteArray m_remoteBuffer;
    bool m_captureRelay = false;
};

} // namespace previewer
