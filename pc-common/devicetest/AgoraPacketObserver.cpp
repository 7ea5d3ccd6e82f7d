/*
 * Copies captured and received video frames out of the engine's buffers and emits both through one
 * signal, with captured frames under uid 0.
 */
#include "AgoraPacketObserver.h"

namespace devicetest {

bool AgoraPacketObserver::onCaptureVideoFrame(RtcAVideoFrame &frame)
{
    pass(0, frame);
    return true;
}

bool AgoraPacketObserver::onRenderVideoFrame(quint32 uid, RtcAVideoFrame &frame)
{
    pass(uid, frame);
    return true;
}

void AgoraPacketObserver::pass(uint uid, const RtcAVideoFrame &f)
{
    if (!f.yBuffer || !f.uBuffer || !f.vBuffer || f.width <= 0 || f.height <= 0 || f.yStride <= 0
        || f.uStride <= 0 || f.vStride <= 0)
        return;
    // Chroma has half the rows, rounded up: a height of 5 gives 3. Rounding down would lose the
    // last row. The QByteArray constructors below copy the bytes.
    const int chromaRows = (f.height + 1) / 2;
    const QByteArray y(reinterpret_cast<const char *>(f.yBuffer), f.yStride * f.height);
    const QByteArray u(reinterpret_cast<const char *>(f.uBuffer), f.uStride * chromaRows);
    const QByteArray v(reinterpret_cast<const char *>(f.vBuffer), f.vStride * chromaRows);
    emit renderVideoFrame(uid, f.width, f.height, f.yStride, y, f.uStride, u, f.vStride, v);
}

} // namespace devicetest
