#pragma once
#include "platform/rtc/TrtcCloud.h"

#include <QImage>
#include <QObject>

// Receives channel B2's remote pictures on the SDK's threads and passes
// each on as an image that owns its pixels; GUI-thread receivers get it queued.
class LiteAVVideoRenderCallback : public QObject, public ITRTCVideoRenderCallback
{
    Q_OBJECT
public:
    explicit LiteAVVideoRenderCallback(QObject *parent = nullptr);
    ~LiteAVVideoRenderCallback() override;

    void onRenderVideoFrame(const char *userId, int streamType, TrtcVideoFrame *frame) override;

signals:
    void renderVideoFrameImage(uint uid, QImage image, int rotation);
};
