#include "LiteAVVideoRenderCallback.h"

#include "AudioVideoBase.h"

LiteAVVideoRenderCallback::LiteAVVideoRenderCallback(QObject *parent)
    : QObject(parent)
{
}

LiteAVVideoRenderCallback::~LiteAVVideoRenderCallback() = default;

void LiteAVVideoRenderCallback::onRenderVideoFrame(const char *userId, int, TrtcVideoFrame *frame)
{
    uint uid = 0;
    // Not a number: no remote user, and never the own preview (uid 0).
    if (!userId || !AudioVideoBase::remoteUid(QString::fromUtf8(userId).section(QLatin1Char('|'), 0, 0), &uid))
        return;
    if (!frame || !frame->data || frame->width == 0 || frame->height == 0
        || quint64(frame->length) < quint64(frame->width) * frame->height * 4)
        return;
    const int w = int(frame->width);
    const int h = int(frame->height);
    // The SDK's buffer lives only during this call.
    const QImage image =
        QImage(reinterpret_cast<const uchar *>(frame->data), w, h, w * 4, QImage::Format_ARGB32).copy();
    emit renderVideoFrameImage(uid, image, w / h < 1 ? 90 : 0);
}
