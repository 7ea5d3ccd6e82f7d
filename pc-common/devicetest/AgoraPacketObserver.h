#pragma once
#include "platform/rtc/RtcAEngine.h"

#include <QByteArray>
#include <QObject>

namespace devicetest {

// The device test's receiver of raw frames. The engine's planes are valid
// only during its callback, so the signal carries copies of them (the whole
// rows of each plane, stride included), in the order width, height, then
// stride and plane of Y, U and V. A frame whose planes are missing or whose
// sizes cannot describe a picture is not passed on.
class AgoraPacketObserver : public QObject, public RtcAFrameObserver
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool onCaptureVideoFrame(RtcAVideoFrame &frame) override;
    bool onRenderVideoFrame(quint32 uid, RtcAVideoFrame &frame) override;

signals:
    void renderVideoFrame(uint uid, int w, int h, int y, const QByteArray &yb, int u, const QByteArray &ub, int v,
                          const QByteArray &vb);

private:
    void pass(uint uid, const RtcAVideoFrame &frame);
};

} // namespace devicetest
