#pragma once
#include "platform/rtc/TrtcCloud.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>
#include <QVector>

class I420Frame;
class QThread;
class QTimer;

// Our stand-in for the TRTC cloud. Calls come from any thread and only
// change state; every event and picture reaches the listeners on the
// cloud's own thread. The room is RtcSimulation.
class TrtcCloudStandIn : public QObject, public ITRTCCloud
{
    Q_OBJECT
public:
    TrtcCloudStandIn();
    ~TrtcCloudStandIn() override;

    void addCallback(ITRTCCloudCallback *callback) override;
    void removeCallback(ITRTCCloudCallback *callback) override;
    void enableCustomVideoCapture(bool enable) override;
    int sendCustomVideoData(TrtcVideoFrame *frame) override;
    void enterRoom(const TrtcEnterParams &params, int scene) override;
    void exitRoom() override;
    void startLocalAudio() override;
    void stopLocalAudio() override;
    int setRemoteVideoRenderCallback(const char *userId, int pixelFormat, int bufferType,
                                     ITRTCVideoRenderCallback *callback) override;

    // Ends the cloud's thread, each step bounded; no callback runs after
    // this returns. False when the thread is still running.
    bool shutdown();

private:
    void deliverEnter(quint64 generation, int error, const QString &message);
    void deliverExit(quint64 generation);
    void onRemoteUserAdded(const QString &userId);
    void onRemoteUserRemoved(const QString &userId, int reason);
    void onRemoteFrame(const QString &userId, const I420Frame &frame);
    void renderRemoteStreams();
    void render(const QString &userId, const I420Frame &frame);
    bool inRoom() const;
    QVector<ITRTCCloudCallback *> listeners() const;
    void publishState();
    static void call(const QString &text);

    QThread *m_thread = nullptr;
    mutable QMutex m_mutex;
    // Held while a listener runs, so that removing it waits for the call.
    QRecursiveMutex m_dispatch;

    QVector<ITRTCCloudCallback *> m_callbacks;
    bool m_stopped = false;
    bool m_customCapture = false;
    bool m_inRoom = false;
    bool m_entered = false; // onEnterRoom delivered for the current generation
    bool m_localAudio = false;
    quint64 m_generation = 0;
    QString m_userId;
    quint32 m_roomId = 0;
    QElapsedTimer m_enterClock;
    QMap<QString, ITRTCVideoRenderCallback *> m_renderers;

    // Cloud thread only.
    QSet<QString> m_remotes;
    quint64 m_remoteFrameNumber = 0;
    QByteArray m_bgra;
    QTimer *m_remoteTimer = nullptr;
};
