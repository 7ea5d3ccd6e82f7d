#pragma once
#include "AgoraEngineEventHandler.h"
#include "AgoraPacketObserver.h"

#include <QImage>
#include <QObject>
#include <QString>

class RtcAEngine;

namespace previewer {

// Way A of the previewer's audio/video channel. The previewer creates no
// engine (joining the live lesson as its teacher from a preview is no
// preview's business): the handle stays empty, every engine call is skipped,
// and only the channel key is fetched from the platform.
class ProcessingAchannel : public QObject
{
    Q_OBJECT
public:
    explicit ProcessingAchannel(QObject *parent = nullptr);

    void enableVolumeIndication();
    void enableVideoOnce();
    void disableVideoOnce();
    void setAudioMute(bool mute);
    void setVideoCapture(bool on);
    // The platform's key for the lesson channel (the last known one when the
    // request fails).
    QString getJoinChannelKey();
    bool enterChannel(const QString &channelName, const QString &info, uint uid);
    bool leaveChannel();
    void setCaptureRelay(bool relay);

    // The engine parameter texts, at most 511 characters each.
    static QString volumeIndicationText();
    static QString audioMuteText(bool mute);
    static QString videoCaptureText(bool on);

    bool videoEnabled() const { return m_videoEnabled; }
    AgoraEngineEventHandler *eventSink() { return &m_eventSink; }
    AgoraPacketObserver *frameObserver() { return &m_frameObserver; }
    // The parameter texts the channel would have handed an engine, newest last.
    QStringList parameterLog() const { return m_parameterLog; }

    void setRequestTimeoutMs(int ms) { m_requestTimeoutMs = ms; }
    void setLeaveWaitMs(int ms) { m_leaveWaitMs = ms; }

signals:
    void renderVideoFrameImage(uint uid, QImage image, int rotation);
    void sigAudioVolumeIndication(uint uid, int totalVolume);

private:
    void setParameters(const QString &text);

    AgoraEngineEventHandler m_eventSink;
    RtcAEngine *m_engine = nullptr;
    AgoraPacketObserver m_frameObserver;
    bool m_videoEnabled = false;
    QStringList m_parameterLog;
    int m_requestTimeoutMs = 15000;
    int m_leaveWaitMs = 5000;
};

} // namespace previewer
